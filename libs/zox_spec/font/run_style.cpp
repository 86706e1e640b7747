#include "zox_spec/font/run_style.h"

namespace zox_spec {

bool operator==(const RunStyle &a, const RunStyle &b) {
    // Cheap flags and numbers first; the link text last.
    const FontSpec &x = a.font;
    const FontSpec &y = b.font;
    return x.italic == y.italic && x.tabular_digits == y.tabular_digits && x.monospace == y.monospace &&
           x.small_caps == y.small_caps && x.oldstyle_digits == y.oldstyle_digits && x.scale == y.scale &&
           x.font == y.font && x.weight == y.weight && a.foreground == b.foreground &&
           a.background == b.background && a.underline == b.underline && a.strikethrough == b.strikethrough &&
           a.link == b.link;
}

} // namespace zox_spec
