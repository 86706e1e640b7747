// Measuring native leaves: each kind has its rule; the rest ask their renderer
// or use the widget's natural size.
#include "zox_toolkit_appkit/appkit.h"

#include "zox_toolkit_appkit/images/native_image.h"
#include "zox_toolkit_appkit/lists/list_item.h"
#include "zox_toolkit_appkit/nav/sidebar.h"
#include "zox_toolkit_appkit/text/label.h"
#include "zox_toolkit_appkit/textarea/textarea.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/text.h"

#include "zox_spec/font/baseline.h"

#include <cmath>

namespace zox_toolkit_appkit {
namespace pa = platform::appkit;
using zox_geometry::Size;

namespace {

double fit_w(pa::Widget *w) {
    return double(pa::measure_width(w).natural);
}
double fit_h(pa::Widget *w) {
    return double(pa::measure_height(w).natural);
}

} // namespace

// Kinds are tested in order and the first that returns wins, so a registered renderer's own
// measure is not asked for a kind answered above it.
Size AppKit::measure(zox_spec::NativeView view, std::string_view kind, zox_spec::Proposal p) {
    pa::Widget *w = widget_of(view);
    if (!w)
        return {0, 0};
    // A list or tree has no size of its own here: it takes what is proposed, and 0 where nothing
    // is.
    if (kind == "zox.list" || kind == "zox.tree")
        return {p.width.value_or(0), p.height.value_or(0)};
    if (kind == "zox.button" || kind == "zox.toggle")
        return {std::ceil(fit_w(w)), std::ceil(fit_h(w))};
    if (kind == "zox.slider")
        return {p.width.value_or(180), std::ceil(std::max(fit_h(w), 21.0))};
    if (kind == "zox.picker")
        return {std::max(std::ceil(fit_w(w)), 60.0), std::max(std::ceil(fit_h(w)), 22.0)};
    if (kind == "zox.label")
        return text::measure_label(w, p);
    if (kind == "zox.text_area")
        return textarea::measure_any(w, p);
    if (kind == "zox.list_item")
        return lists::measure_list_item(w, p.width);
    if (kind == "zox.text_field")
        return {p.width.value_or(std::max(fit_w(w), 160.0)), std::ceil(std::max(fit_h(w), 22.0))};
    if (kind == "zox.divider")
        return {p.width.value_or(0), 1};
    if (kind == "zox.progress") {
        // Progress without a fraction is a fixed square of 20 or 32; with one it is a bar that
        // takes the proposed width.
        if (pa::is_progress(w) && !pa::progress_fraction(w))
            return pa::progress_large(w) ? Size{32, 32} : Size{20, 20};
        return {p.width.value_or(180), 20};
    }
    // An image view that reports no size falls through to the renderer and then to the natural
    // size.
    if (kind == "zox.image")
        if (auto size = images::image_view_size(w))
            return *size;
    if (kind == "zox.nav_menu")
        return nav::measure_menu(w, p);
    if (const auto *r = registry_.get(kind); r && r->measure)
        return r->measure(*this, view, p);
    return {p.width.value_or(fit_w(w)), p.height.value_or(fit_h(w))};
}

std::optional<double> AppKit::first_baseline(zox_spec::NativeView view, std::string_view kind, Size size) {
    pa::Widget *w = widget_of(view);
    if (!w || !zox_spec::kind_has_baseline(kind))
        return std::nullopt;
    std::optional<double> answer;
    // Labels report their own baseline, which depends on the width because text may wrap. A text
    // area that is no label gets no answer.
    if (pa::is_label(w)) {
        if (auto b = pa::label_baseline(w, int(std::ceil(size.width))))
            answer = double(*b);
    } else if (kind != "zox.text_area") {
        // The text line centred in the control's height.
        pa::FontMetrics m = pa::widget_font_metrics(w);
        // Height 30 with ascent 12 and descent 4 leaves 14 spare, so the baseline is 12 + 7 = 19.
        // Text taller than the control starts at its top.
        answer = m.ascent + std::max((size.height - m.ascent - m.descent) * 0.5, 0.0);
    }
    // A baseline on or outside the view's edges is withheld, so callers get either a value
    // strictly inside the height or none.
    if (answer && *answer > 0 && *answer < size.height)
        return answer;
    return std::nullopt;
}

} // namespace zox_toolkit_appkit
