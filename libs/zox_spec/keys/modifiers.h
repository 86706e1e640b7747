#pragma once
// The modifier set of a key event: Shift 1, Command 2, Option 4, Control 8.
#include <cstdint>

namespace zox_spec {

class Modifiers {
public:
    static constexpr std::uint8_t kShift = 1;
    static constexpr std::uint8_t kPrimary = 2;
    static constexpr std::uint8_t kAlt = 4;
    static constexpr std::uint8_t kControl = 8;
    static constexpr std::uint8_t kMask = 0x0F;

    constexpr Modifiers() = default;
    // Only the low four bits are defined; the rest are dropped.
    constexpr explicit Modifiers(std::uint8_t bits) : bits_(bits & kMask) {}

    constexpr std::uint8_t bits() const { return bits_; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool shift() const { return bits_ & kShift; }
    constexpr bool primary() const { return bits_ & kPrimary; }
    constexpr bool alt() const { return bits_ & kAlt; }
    constexpr bool control() const { return bits_ & kControl; }

    friend constexpr bool operator==(Modifiers, Modifiers) = default;

private:
    std::uint8_t bits_ = 0;
};

} // namespace zox_spec
