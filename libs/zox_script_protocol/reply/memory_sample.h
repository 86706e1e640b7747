#pragma once
// One memory measurement carried by a reply or a memory-watch line.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zox_script_protocol {

struct MemorySample {
    std::optional<std::uint64_t> bytes; // none when the measurement was unavailable
    std::string metric;                 // such as "physical_footprint"

    // {"bytes":..,"metric":..}, both always present.
    nlohmann::ordered_json to_json() const;

    bool operator==(const MemorySample &) const = default;
};

} // namespace zox_script_protocol
