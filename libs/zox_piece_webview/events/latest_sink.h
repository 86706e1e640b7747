#pragma once
// Coalesces bursts of native reports: the binding is written at most once per
// 16 ms, with the latest value, and only when it changed.
#include "zox_async/coro/async.h"
#include "zox_core/present/task.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"

#include <memory>
#include <optional>

namespace zox_piece_webview {

inline constexpr std::uint32_t kLatestSinkMs = 16;

template <class T> class LatestSink {
public:
    // The current scope's end aborts a delivery still waiting.
    explicit LatestSink(zox_reactive::Signal<T> binding)
        : s_(std::make_shared<State>(State{std::nullopt, {}, binding})) {
        zox_reactive::Scope::current().on_cleanup([s = s_] {
            s->task.abort();
            s->latest.reset();
        });
    }

    void report(T value) const {
        s_->latest = std::move(value);
        if (s_->task.id() != 0 && !s_->task.is_finished())
            return;
        s_->task = zox_core::present::task(deliver(s_));
    }

private:
    struct State {
        std::optional<T> latest;
        zox_core::present::TaskHandle task;
        zox_reactive::Signal<T> binding;
    };
    static zox_async::Async<void> deliver(std::shared_ptr<State> s) {
        co_await zox_core::present::sleep(kLatestSinkMs);
        if (!s->latest)
            co_return;
        T value = std::move(*s->latest);
        s->latest.reset();
        if (!(s->binding.get_untracked() == value))
            s->binding.set(std::move(value));
    }
    std::shared_ptr<State> s_;
};

} // namespace zox_piece_webview
