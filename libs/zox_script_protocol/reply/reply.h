#pragma once
// What the automation endpoint answers, one compact JSON line per step.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zox_script_protocol/ids/id_evidence.h"
#include "zox_script_protocol/reply/memory_sample.h"

namespace zox_script_protocol {

struct Reply {
    std::vector<ids::IdEvidence> id_evidence;
    bool ok = false;
    std::optional<std::string> error;
    bool retryable = false;
    std::optional<std::string> png_base64;
    bool screenshot_unsupported = false;
    std::optional<std::uint32_t> capture_revision;
    std::optional<bool> fast_animations;
    std::optional<nlohmann::json> data;
    std::optional<MemorySample> memory_sample;
    bool main_thread_stalled = false;
    // Never written: asks the server's wait loop for its short retry pause.
    bool retry_soon = false;

    static Reply success();
    static Reply fail(std::string message, bool retryable);

    // Members in declared order, each only when it is to be written.
    nlohmann::ordered_json to_json() const;
    // The compact line, without its line feed.
    std::string to_line() const;

    bool operator==(const Reply &) const = default;
};

} // namespace zox_script_protocol
