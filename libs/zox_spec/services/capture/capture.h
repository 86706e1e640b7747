#pragma once
// What automation waits on before it takes a screenshot: readiness probes that
// parts of the interface may register, and a fence for one request at a time.
#include <cstdint>
#include <string>
#include <variant>

namespace zox_spec::capture {

// A probe answers whether its part of the interface has settled.
using Hold = bool (*)();

void register_hold(Hold probe);
// True when every probe answers true; stops at the first that does not.
bool holds_settled();

// One capture request at a time, on the thread that owns it.
class Fence {
public:
    // False when the same request is already active; otherwise starts it, dropping any old result.
    bool begin(std::uint32_t request);
    // Stores the result only for the active, still pending request.
    void complete(std::uint32_t request, std::string result);
    // The result when done; otherwise true when idle and false when pending.
    std::variant<std::string, bool> poll() const;

private:
    enum class State { Idle, Pending, Done };
    State state_ = State::Idle;
    bool active_ = false;
    std::uint32_t request_ = 0;
    std::string result_;
};

} // namespace zox_spec::capture
