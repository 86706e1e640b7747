#pragma once
// A coroutine that is itself a future: `Async<T> f(...) { auto x = co_await
// some_future; co_return ...; }`. Nothing runs until the first poll. Each poll
// resumes the body until it awaits a future that is pending or returns; an
// awaited future is polled at once, so one that completes inside its first
// poll does not suspend the body.
//
// Dropping an Async destroys its frame: the futures it awaits, and every local
// of the body, are destroyed then, so their drop steps run on abort and on
// shutdown. An exception that leaves the body is kept and rethrown by the poll
// that finds the body finished. Take parameters by value: references and
// lambda captures may be gone by the time the body resumes.
#include "zox_async/future/future.h"

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace zox_async {

template <class T> class Async;

namespace detail {

template <class F>
concept AnyFuture = requires {
    typename std::remove_cvref_t<F>::Output;
}
&&std::derived_from<std::remove_cvref_t<F>, Future<typename std::remove_cvref_t<F>::Output>>;

// The awaiter the body is suspended on; the poll of the Async re-polls it.
struct Suspended {
    void *awaiter = nullptr;
    bool (*repoll)(void *awaiter, Context &cx) = nullptr; // true when it finished
};

struct PromiseBase {
    Context *cx = nullptr;
    Suspended suspended;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

// Holds the awaited future (owned when given as a temporary, borrowed when an
// lvalue) and its result once ready.
template <class Fut, bool Owned> class FutureAwaiter {
public:
    using U = typename std::remove_cvref_t<Fut>::Output;
    using Stored = std::conditional_t<Owned, std::remove_cvref_t<Fut>, std::remove_cvref_t<Fut> *>;

    FutureAwaiter(PromiseBase &promise, Stored future) : promise_(promise), future_(std::move(future)) {}

    bool await_ready() { return poll(*promise_.cx); }
    void await_suspend(std::coroutine_handle<>) noexcept {
        promise_.suspended = Suspended{this, [](void *self, Context &cx) {
                                           return static_cast<FutureAwaiter *>(self)->poll_caught(cx);
                                       }};
    }
    U await_resume() {
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
        if constexpr (!std::is_void_v<U>)
            return std::move(*result_);
    }

private:
    std::remove_cvref_t<Fut> &future() {
        if constexpr (Owned)
            return future_;
        else
            return *future_;
    }
    bool poll(Context &cx) {
        auto p = future().poll(cx);
        if (p.is_pending())
            return false;
        if constexpr (!std::is_void_v<U>)
            result_.emplace(p.take());
        return true;
    }
    // Outside the body: an exception from the future's poll is carried back
    // into the body, where `co_await` throws it.
    bool poll_caught(Context &cx) {
        try {
            return poll(cx);
        } catch (...) {
            error_ = std::current_exception();
            return true;
        }
    }

    PromiseBase &promise_;
    Stored future_;
    std::conditional_t<std::is_void_v<U>, bool, std::optional<U>> result_{};
    std::exception_ptr error_;
};

template <class Derived> struct AwaitTransforms : PromiseBase {
    template <class F>
    requires AnyFuture<F>
    auto await_transform(F &&future) {
        if constexpr (std::is_lvalue_reference_v<F>)
            return FutureAwaiter<F, false>(*this, &future);
        else
            return FutureAwaiter<F, true>(*this, std::move(future));
    }
    // A boxed future, taken over by the frame.
    template <class U> auto await_transform(BoxFuture<U> future) {
        struct Boxed final : Future<U> {
            BoxFuture<U> inner;
            explicit Boxed(BoxFuture<U> f) : inner(std::move(f)) {}
            Poll<U> poll(Context &cx) override { return inner->poll(cx); }
        };
        return FutureAwaiter<Boxed, true>(*this, Boxed(std::move(future)));
    }
};

template <class T> struct Promise : AwaitTransforms<Promise<T>> {
    std::optional<T> value;
    Async<T> get_return_object();
    template <class V>
    requires std::convertible_to<V &&, T>
    void return_value(V &&v) { value.emplace(std::forward<V>(v)); }
};

template <> struct Promise<void> : AwaitTransforms<Promise<void>> {
    Async<void> get_return_object();
    void return_void() noexcept {}
};

} // namespace detail

template <class T> class Async final : public Future<T> {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Async(Async &&other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Async &operator=(Async &&other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Async(const Async &) = delete;
    Async &operator=(const Async &) = delete;
    ~Async() override { destroy(); }

    Poll<T> poll(Context &cx) override {
        auto &p = handle_.promise();
        if (!handle_.done()) {
            if (p.suspended.repoll) {
                if (!p.suspended.repoll(p.suspended.awaiter, cx))
                    return Poll<T>::pending();
                p.suspended = {};
            }
            p.cx = &cx;
            handle_.resume();
            p.cx = nullptr;
            if (!handle_.done())
                return Poll<T>::pending();
        }
        if (p.error)
            std::rethrow_exception(std::exchange(p.error, nullptr));
        if constexpr (std::is_void_v<T>) {
            return Poll<T>::ready();
        } else {
            if (!p.value)
                throw std::logic_error("Async polled after it completed");
            T v = std::move(*p.value);
            p.value.reset();
            return Poll<T>::ready(std::move(v));
        }
    }

    bool done() const { return handle_ && handle_.done(); }

private:
    friend promise_type;
    explicit Async(Handle h) : handle_(h) {}
    void destroy() noexcept {
        if (handle_)
            std::exchange(handle_, {}).destroy();
    }

    Handle handle_;
};

namespace detail {
template <class T> Async<T> Promise<T>::get_return_object() {
    return Async<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Async<void> Promise<void>::get_return_object() {
    return Async<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace detail

} // namespace zox_async
