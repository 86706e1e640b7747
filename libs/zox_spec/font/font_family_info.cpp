#include "zox_spec/font/font_family_info.h"

#include "zox_spec/keys/detail/key_text.h"

#include "zox_process/text/trim.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace zox_spec {
namespace {

using zox_process::text::trim_ascii;

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        auto pos = s.find(sep, start);
        if (pos == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, pos - start));
        start = pos + 1;
    }
}

} // namespace

bool FontFamilyInfo::has_italic() const {
    return std::any_of(faces.begin(), faces.end(), [](const FontFace &f) { return f.italic; });
}

bool FontFamilyInfo::has_bold() const {
    return std::any_of(faces.begin(), faces.end(), [](const FontFace &f) {
        return font_weight_step(f.weight) >= font_weight_step(FontWeight::Bold);
    });
}

const FontFace *FontFamilyInfo::face_for(FontWeight weight, bool italic) const {
    const FontFace *best = nullptr;
    std::tuple<int, int, int> best_key{};
    const int want = font_weight_step(weight);
    for (const FontFace &face : faces) {
        const int step = font_weight_step(face.weight);
        std::tuple<int, int, int> key{face.italic == italic ? 0 : 1, std::abs(step - want) * 100,
                                      step < want ? 1 : 0};
        if (!best || key < best_key) {
            best = &face;
            best_key = key;
        }
    }
    return best;
}

std::vector<FontFamilyInfo> parse_font_list(std::string_view text) {
    std::vector<FontFamilyInfo> families;
    for (std::string_view record : split(text, '\x1e')) {
        std::vector<std::string_view> fields = split(record, '\x1f');
        FontFamilyInfo family;
        family.name = std::string(trim_ascii(fields[0]));
        if (family.name.empty())
            continue;
        for (std::size_t i = 1; i + 3 <= fields.size(); i += 3) {
            const std::string_view face_name = trim_ascii(fields[i]);
            const auto css = detail::parse_unsigned(trim_ascii(fields[i + 1]), 65535);
            if (!css)
                continue;
            const FontWeight weight = font_weight_from_css(static_cast<std::uint16_t>(*css));
            const std::string_view flag = trim_ascii(fields[i + 2]);
            const bool italic = flag == "true" || flag == "1";
            const bool taken = std::any_of(family.faces.begin(), family.faces.end(), [&](const FontFace &f) {
                return f.weight == weight && f.italic == italic;
            });
            if (taken)
                continue;
            family.faces.push_back(FontFace{face_name.empty() ? FontFace::synthesized_name(weight, italic)
                                                              : std::string(face_name),
                                            italic, weight});
        }
        families.push_back(std::move(family));
    }
    return families;
}

} // namespace zox_spec
