#pragma once
// The automation endpoint: a TCP listener on 127.0.0.1, one client at a time,
// one JSON request line in and one JSON reply line out per step.
#include "zox_script_protocol/reply/reply.h"
#include "zox_script_protocol/step/step.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace zox_script {

struct ServerOptions {
    using Duration = std::chrono::milliseconds;

    // A line longer than this is refused and its connection closed.
    std::size_t max_line = std::size_t(1) << 20;
    // A client must send a line with the right token this soon after it connects...
    Duration first_token_window{10'000};
    // ...and finish every line it begins this soon after its first byte.
    Duration line_window{10'000};
    Duration start_delay{300};
    Duration bind_window{15'000};
    Duration bind_retry{250};
    Duration send_timeout{15'000};
    // Runs every step but memory_watch; the hand-off to the main thread by default.
    std::function<zox_script_protocol::Reply(zox_script_protocol::Step)> run_step;
    // Told the bound port once the listener is up (port 0 picks one).
    std::function<void(std::uint16_t)> on_listening;
    // Ends the server when raised (tests); the product's server never stops.
    const std::atomic<bool> *stop = nullptr;
};

// The server thread's body; returns only when the server stops for good.
void serve(std::uint16_t port, std::string token);
void serve(std::uint16_t port, std::string token, ServerOptions options);

namespace server {

// An unsigned 16-bit decimal: an optional single "+", then digits only.
std::optional<std::uint16_t> parse_port(std::string_view text);

} // namespace server

} // namespace zox_script
