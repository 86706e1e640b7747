#pragma once
// A font request with its scale, style flags, OpenType features and weight.
#include "zox_spec/font/font.h"
#include "zox_spec/font/font_weight.h"

#include <optional>
#include <string_view>
#include <vector>

namespace zox_spec {

struct FontSpec {
    Font font;
    double scale = 1.0;
    bool italic = false;
    bool tabular_digits = false;      // "tnum"
    bool monospace = false;           // the platform's monospaced system font
    bool small_caps = false;          // "smcp"
    bool oldstyle_digits = false;     // "onum"
    std::optional<FontWeight> weight; // absent: the font's own weight

    // "tnum", "smcp", "onum" in that order, for the flags that are set.
    std::vector<std::string_view> feature_tags() const;

    // max(1, scale × base), the base being the font's own size for System and
    // Named and the caller's base size for the text styles.
    double point_size(double base_size) const;

    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

} // namespace zox_spec
