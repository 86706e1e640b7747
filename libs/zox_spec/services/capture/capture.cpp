/*
 * Keeps a process-wide list of readiness probes behind a mutex, and a Fence that walks one request
 * from pending to done.
 */
#include "zox_spec/services/capture/capture.h"

#include <mutex>
#include <vector>

namespace zox_spec::capture {

namespace {

struct Holds {
    std::mutex lock;
    std::vector<Hold> probes;
};

// Built on first use, so a probe can be registered during static initialisation.
Holds &holds() {
    static Holds state;
    return state;
}

} // namespace

void register_hold(Hold probe) {
    auto &state = holds();
    std::lock_guard guard(state.lock);
    state.probes.push_back(probe);
}

bool holds_settled() {
    std::vector<Hold> probes;
    {
        auto &state = holds();
        std::lock_guard guard(state.lock);
        probes = state.probes;
    }
    // Probes run unlocked, so a probe may register another hold.
    for (Hold probe : probes)
        if (!probe())
            return false;
    return true;
}

bool Fence::begin(std::uint32_t request) {
    // A finished request counts as active too, so repeating its number keeps the stored result.
    if (active_ && request_ == request)
        return false;
    result_.clear();
    state_ = State::Pending;
    active_ = true;
    request_ = request;
    return true;
}

void Fence::complete(std::uint32_t request, std::string result) {
    // After begin(2), a late result for request 1 is dropped, as is a second result for 2.
    if (active_ && request_ == request && state_ == State::Pending) {
        state_ = State::Done;
        result_ = std::move(result);
    }
}

std::variant<std::string, bool> Fence::poll() const {
    switch (state_) {
    case State::Done:
        return result_;
    case State::Idle:
        return true;
    case State::Pending:
        break;
    }
    return false;
}

} // namespace zox_spec::capture
