#include "zox_reactive/post/posters.h"

#include "zox_reactive/post/delayed_queue.h"

#include "zox_process/core/panic.h"

#include <atomic>
#include <utility>

namespace zox_reactive {

namespace {

// Set once and never freed: jobs may be posted from any thread until the process ends.
template <class F> std::atomic<const F *> &poster_cell() {
    static std::atomic<const F *> cell{nullptr};
    return cell;
}

template <class F> void install_once(F f) {
    auto *fresh = new F(std::move(f));
    const F *expected = nullptr;
    if (!poster_cell<F>().compare_exchange_strong(expected, fresh, std::memory_order_acq_rel))
        delete fresh; // the first install stays
}

// The poster's job: runs the token once, or forgets its entry when the poster
// drops the job unrun, so nothing it held lingers for a later token to run.
class Armed {
public:
    explicit Armed(delayed::Token token) : token_(token) {}
    Armed(Armed &&other) noexcept : token_(other.token_), live_(std::exchange(other.live_, false)) {}
    Armed &operator=(Armed &&) = delete;
    ~Armed() {
        if (live_)
            delayed::forget(token_);
    }
    void run() {
        if (std::exchange(live_, false))
            token_.run();
    }

private:
    delayed::Token token_;
    bool live_ = true;
};

} // namespace

void install_main_poster(MainPoster f) {
    install_once(std::move(f));
}

void install_delayed_poster(DelayedPoster f) {
    install_once(std::move(f));
}

bool has_main_poster() {
    return poster_cell<MainPoster>().load(std::memory_order_acquire) != nullptr;
}

void on_main(MainJob f) {
    const MainPoster *poster = poster_cell<MainPoster>().load(std::memory_order_acquire);
    if (!poster)
        zox_process::panic("zox-reactive: no main poster installed (backend not started)");
    (*poster)(std::move(f));
}

void on_main_delayed(std::uint32_t ms, MainJob f) {
    const DelayedPoster *poster = poster_cell<DelayedPoster>().load(std::memory_order_acquire);
    if (!poster)
        zox_process::panic("zox-reactive: no delayed poster installed (backend not started)");
    (*poster)(ms, [armed = Armed(delayed::arm(ms, std::move(f)))]() mutable { armed.run(); });
}

} // namespace zox_reactive
