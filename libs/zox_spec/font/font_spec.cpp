#include "zox_spec/font/font_spec.h"

#include <algorithm>

namespace zox_spec {

std::vector<std::string_view> FontSpec::feature_tags() const {
    std::vector<std::string_view> tags;
    if (tabular_digits)
        tags.push_back("tnum");
    if (small_caps)
        tags.push_back("smcp");
    if (oldstyle_digits)
        tags.push_back("onum");
    return tags;
}

double FontSpec::point_size(double base_size) const {
    const double base = font.is_text_style() ? base_size : font.size;
    return std::max(1.0, scale * base);
}

} // namespace zox_spec
