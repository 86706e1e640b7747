#pragma once
// The poll-based future model: a future is polled with a context until it is
// ready; when it returns pending it has stored the context's waker and will
// wake it when progress is possible.
#include "zox_async/future/poll.h"
#include "zox_async/future/waker.h"

#include <memory>

namespace zox_async {

template <class T> class Future {
public:
    using Output = T;
    virtual ~Future() = default;
    virtual Poll<T> poll(Context &cx) = 0;
};

template <class T> using BoxFuture = std::unique_ptr<Future<T>>;

// A future owned by one thread that produces nothing; what executors spawn.
using LocalFuture = BoxFuture<void>;

} // namespace zox_async
