#pragma once
// What an automation client sends: one JSON object (or [token, step]) per line.
#include <expected>
#include <string>
#include <string_view>

#include "zox_script_protocol/step/step.h"

namespace zox_script_protocol {

struct Request {
    std::string token;
    Step step;

    // Reads one request line. Every message ends with " at line {} column {}".
    static std::expected<Request, std::string> from_text(std::string_view line);

    bool operator==(const Request &) const = default;
};

} // namespace zox_script_protocol
