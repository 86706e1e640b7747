#pragma once
// The sixteen named colour roles of the platform.
#include <cstdint>

namespace zox_spec::ink {

enum class SystemColor : std::uint8_t {
    Accent,
    Label,
    SecondaryLabel,
    Background,
    ControlBackground,
    TertiaryLabel,
    Placeholder,
    Link,
    Separator,
    Fill,
    SecondaryBackground,
    UnderPageBackground,
    SelectedTextBackground,
    Red,
    Green,
    Orange,
};

inline constexpr std::size_t kSystemColorCount = 16;

} // namespace zox_spec::ink

namespace zox_spec {
using ink::SystemColor;
}
