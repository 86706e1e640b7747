#pragma once
// The font a node or text run asks for: a platform text style, the system font
// at a size, or a named family at a size.
#include <cstdint>
#include <string>

namespace zox_spec {

enum class FontKind : std::uint8_t {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,
    Subheadline,
    Body,
    Callout,
    Footnote,
    Caption,
    Caption2,
    System, // size
    Named,  // size, family
};

struct Font {
    FontKind kind = FontKind::Body;
    double size = 0.0;  // System and Named only
    std::string family; // Named only

    Font() = default;
    Font(FontKind k) : kind(k) {}
    static Font system(double size) {
        Font f(FontKind::System);
        f.size = size;
        return f;
    }
    static Font named(double size, std::string family) {
        Font f(FontKind::Named);
        f.size = size;
        f.family = std::move(family);
        return f;
    }

    // The text styles take their size from the platform or the caller's base size.
    bool is_text_style() const { return kind < FontKind::System; }

    // Sizes compare as numbers (a NaN size is never equal); families byte for byte.
    friend bool operator==(const Font &a, const Font &b) {
        if (a.kind != b.kind)
            return false;
        if (a.kind == FontKind::System)
            return a.size == b.size;
        if (a.kind == FontKind::Named)
            return a.size == b.size && a.family == b.family;
        return true;
    }
};

} // namespace zox_spec
