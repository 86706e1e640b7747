#pragma once
// A waker that counts its wakes.
#include "zox_async/future/waker.h"

#include <atomic>
#include <memory>

struct WakeCounter {
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);
    zox_async::Waker waker = zox_async::Waker::from_fn([n = count] { n->fetch_add(1); });
    zox_async::Context cx{waker};

    int wakes() const { return count->load(); }
};
