#pragma once
// How a paragraph of styled text is set: list marker, indents, spacing, alignment.
#include <cstdint>

namespace zox_spec::styled {

struct ListMarker {
    enum class Kind : std::uint8_t { None, Bullet, Ordered };

    Kind kind = Kind::None;
    std::uint32_t number = 0; // Ordered only

    static ListMarker none() { return {}; }
    static ListMarker bullet() { return {Kind::Bullet, 0}; }
    static ListMarker ordered(std::uint32_t n) { return {Kind::Ordered, n}; }

    bool is_none() const { return kind == Kind::None; }

    // The number counts only for ordered markers.
    friend bool operator==(const ListMarker &a, const ListMarker &b) {
        return a.kind == b.kind && (a.kind != Kind::Ordered || a.number == b.number);
    }
};

enum class ParagraphAlign : std::uint8_t { Start = 0, Center = 1, End = 2, Justify = 3 };

struct ParagraphStyle {
    ListMarker list;
    double indent = 0.0; // points
    double space_before = 0.0;
    double space_after = 0.0;
    ParagraphAlign alignment = ParagraphAlign::Start;
    std::uint8_t level = 0; // list nesting; converters indent 24 points per level

    bool is_default() const { return *this == ParagraphStyle{}; }

    bool operator==(const ParagraphStyle &) const = default;
};

} // namespace zox_spec::styled
