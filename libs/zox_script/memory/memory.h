#pragma once
// The application's memory footprint, once (memory_usage) or as a stream.
#include "zox_script_protocol/reply/memory_sample.h"
#include "zox_script_protocol/reply/reply.h"

#include <cstdint>
#include <optional>

namespace zox_script::memory {

inline constexpr const char *kMetric = "physical_footprint";

zox_script_protocol::MemorySample reading();
// The memory_usage answer for a reading, against an optional limit.
zox_script_protocol::Reply sample(std::optional<std::uint64_t> limit);
zox_script_protocol::Reply sample_of(std::optional<std::uint64_t> bytes, std::optional<std::uint64_t> limit);

} // namespace zox_script::memory
