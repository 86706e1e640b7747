#pragma once
// The text a stepper shows for its value.
#include <cstdint>
#include <string>

namespace zox_spec::controls::stepper {

inline constexpr std::uint32_t kMaxDecimals = 65535;

// Plain decimal with exactly `decimals` digits after the point (none for 0),
// correctly rounded; a count above kMaxDecimals is treated as kMaxDecimals.
std::string fmt_value(std::uint32_t decimals, double value);

} // namespace zox_spec::controls::stepper
