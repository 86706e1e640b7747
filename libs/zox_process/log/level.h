#pragma once
#include <cstdint>
#include <string_view>

namespace zox_process::log {

// Ordered from quietest to most verbose; a record is kept when its level is at
// most the maximum level.
enum class Level : std::uint8_t { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// "ERROR", "WARN", "INFO", "DEBUG", "TRACE" ("OFF" for Off).
std::string_view level_name(Level level);

} // namespace zox_process::log
