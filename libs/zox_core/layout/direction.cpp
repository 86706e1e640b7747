/*
 * Answers whether the interface runs right to left, keeping the answer in the thread's root state.
 * The first question reads the locale from the environment and stores the result; a direction set
 * explicitly overwrites the same slot, so the environment is not read after that. Each thread has
 * its own slot.
 */
#include "zox_core/layout/direction.h"

#include "zox_core/state/tls_root.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace zox_core::layout {

namespace {

// Two-letter codes, plus Sorani Kurdish ("ckb"), which is written right to left too.
constexpr std::array<std::string_view, 12> kRightToLeft{"ar", "he", "iw", "fa", "ur", "ps",
                                                        "sd", "ug", "yi", "dv", "ku", "ckb"};

// Takes the sequence length from the lead byte and requires that many bytes, with every following
// byte of the form 10xxxxxx. A stray continuation byte or a sequence cut off at the end fails.
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

} // namespace

LayoutDirection layout_direction() {
    std::optional<bool> &slot = tls().root.direction_rtl;
    if (!slot) {
        const char *locale = std::getenv("ZOX_LOCALE");
        // A locale that is unset or not valid text counts as left to right, and that answer is
        // stored as well.
        bool rtl =
            locale && valid_utf8(locale) && direction_of_locale(locale) == LayoutDirection::RightToLeft;
        slot = rtl;
    }
    return *slot ? LayoutDirection::RightToLeft : LayoutDirection::LeftToRight;
}

bool is_rtl() {
    return layout_direction() == LayoutDirection::RightToLeft;
}

void set_layout_direction(LayoutDirection direction) {
    tls().root.direction_rtl = direction == LayoutDirection::RightToLeft;
}

LayoutDirection direction_of_locale(std::string_view tag) {
    // When a separator is missing, find gives npos, the largest value, so min picks whichever
    // separator comes first or else keeps the whole tag. "AR_eg" becomes "AR" and then "ar", which
    // is in the table.
    std::string language(tag.substr(0, std::min(tag.find('-'), tag.find('_'))));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    bool rtl = std::find(kRightToLeft.begin(), kRightToLeft.end(), language) != kRightToLeft.end();
    return rtl ? LayoutDirection::RightToLeft : LayoutDirection::LeftToRight;
}

} // namespace zox_core::layout
