#pragma once
// The marker of the innermost list item around a Markdown block.
#include <cstdint>

namespace zox_spec::markdown {

struct ListMarker {
    enum class Kind : std::uint8_t { None = 0, Bullet = 1, Ordered = 2 };

    Kind kind = Kind::None;
    std::uint32_t number = 0; // Ordered only

    static ListMarker none() { return {}; }
    static ListMarker bullet() { return {Kind::Bullet, 0}; }
    static ListMarker ordered(std::uint32_t number) { return {Kind::Ordered, number}; }

    // The number takes part only for ordered items.
    friend bool operator==(const ListMarker &a, const ListMarker &b) {
        return a.kind == b.kind && (a.kind != Kind::Ordered || a.number == b.number);
    }
};

} // namespace zox_spec::markdown
