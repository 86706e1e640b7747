#pragma once
// An installed font family and its faces, as the backend lists them.
#include "zox_spec/font/font_face.h"

#include <string>
#include <string_view>
#include <vector>

namespace zox_spec {

struct FontFamilyInfo {
    std::string name;
    std::vector<FontFace> faces;

    bool has_italic() const;
    bool has_bold() const; // a face of Bold or heavier
    // Matching italic first, then the nearest weight, the heavier on a tie, then
    // the earliest face. Nothing when there are no faces.
    const FontFace *face_for(FontWeight weight, bool italic) const;

    friend bool operator==(const FontFamilyInfo &, const FontFamilyInfo &) = default;
};

// Reads the text form of a family list: families separated by U+001E, fields by
// U+001F (family name, then face name, weight, italic in groups of three).
std::vector<FontFamilyInfo> parse_font_list(std::string_view text);

} // namespace zox_spec
