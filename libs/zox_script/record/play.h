#pragma once
// Plays a recorded script. Until the player is built, every playback answers
// "automation is not built".
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace zox_script::record {

std::expected<void, std::string> play(std::string_view yaml, std::uint32_t delay_ms = 0);

} // namespace zox_script::record
