#pragma once
// The semantic role of a node for assistive technology.
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace zox_spec {

enum class RoleKind : std::uint8_t {
    None,
    Button,
    Toggle,
    Slider,
    TextInput,
    Heading,
    Image,
    Meter,
    Group,
    Tree,
    TreeItem,
    Tab,
    TabList,
};

// A tag byte and, for Heading, a level byte. None means "not given".
struct Role {
    RoleKind kind = RoleKind::None;
    std::uint8_t level = 0; // only meaningful for Heading

    constexpr Role() = default;
    constexpr Role(RoleKind k) : kind(k) {}
    static constexpr Role heading(std::uint8_t level) {
        Role r(RoleKind::Heading);
        r.level = level;
        return r;
    }

    // The default role of a node kind; None for kinds without one.
    static Role for_kind(std::string_view kind);

    constexpr bool is_none() const { return kind == RoleKind::None; }

    friend constexpr bool operator==(const Role &a, const Role &b) {
        return a.kind == b.kind && (a.kind != RoleKind::Heading || a.level == b.level);
    }
};

// "None", "Button", …, "Heading(2)", …
std::ostream &operator<<(std::ostream &out, const Role &role);

} // namespace zox_spec
