#include "zox_spec/font/text_metrics.h"

#include "zox_process/text/utf8.h"

namespace zox_spec {

TextMetrics TextMetrics::approximate(std::string_view text, double size) {
    const auto n = static_cast<double>(zox_process::utf8::count(text));
    TextMetrics m;
    m.ink_width = m.advance = 0.6 * size * n;
    m.ink_height = m.line_height = 1.2 * size;
    m.ascent = 0.9 * size;
    m.cap_height = 0.7 * size;
    return m;
}

} // namespace zox_spec
