#pragma once
// Each test runs in its own child scope of the root, disposed afterwards, with
// a scheduler hook that only counts, so flushes happen where the test says.
#include "zox_reactive/reactive.h"

#include "zox_process/core/panic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zox_reactive::test {

inline int &scheduled() {
    static int count = 0;
    return count;
}

class ReactiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        recover_from_panic();
        flush_sync();
        install_scheduler([] { ++scheduled(); });
        scheduled() = 0;
        scope = Scope::create_child(Scope::root());
        previous = swap_owner(scope.key());
    }
    void TearDown() override {
        recover_from_panic();
        swap_owner(previous);
        scope.dispose();
        flush_sync();
    }

    Scope scope;
    ScopeKey previous;
};

// Runs f and returns the message of the Panic it threw ("" when none).
template <class F> std::string panic_message(F &&f) {
    try {
        f();
    } catch (const zox_process::Panic &p) {
        return p.what();
    }
    return "";
}

} // namespace zox_reactive::test
