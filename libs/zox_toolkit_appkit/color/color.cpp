/*
 * Resolves inks and system colours to RGBA for the light or dark side, and re-applies colours when
 * the side changes. Tracked buttons are held per thread in two structures: a side table that tells
 * which are still alive and a key list that fixes the refresh order. refresh_tinted drops dead
 * keys from the list before it restyles the rest. refresh_tinted_soon adds label inks and cover
 * fills, and repeats the whole pass on a later main-queue turn.
 */
#include "zox_toolkit_appkit/color/color.h"

#include "zox_toolkit_appkit/buttons/button.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/text/label.h"
#include "zox_toolkit_appkit/views/cover.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/main_queue.h"

#include "zox_process/core/borrow_cell.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zox_toolkit_appkit::color {
namespace {

struct Rgba8 {
    int r, g, b;
    double a;
};
struct Pair {
    Rgba8 light, dark;
};

// Indexed by the numeric value of SystemColor, so the rows must follow that enum's order. Channels
// run from 0 to 255, alpha from 0 to 1.
constexpr std::array<Pair, 16> kTable{{
    {{10, 102, 255, 1}, {63, 131, 255, 1}},
    {{29, 29, 31, 1}, {245, 245, 247, 1}},
    {{110, 110, 115, 1}, {152, 152, 157, 1}},
    {{255, 255, 255, 1}, {30, 30, 32, 1}},
    {{243, 242, 247, 1}, {44, 44, 46, 1}},
    {{60, 60, 67, 0.30}, {235, 235, 245, 0.30}},
    {{60, 60, 67, 0.30}, {235, 235, 245, 0.30}},
    {{0, 102, 204, 1}, {77, 163, 255, 1}},
    {{60, 60, 67, 0.29}, {84, 84, 88, 0.60}},
    {{120, 120, 128, 0.20}, {120, 120, 128, 0.36}},
    {{242, 242, 247, 1}, {22, 22, 24, 1}},
    {{255, 255, 255, 1}, {58, 58, 60, 1}},
    {{10, 102, 255, 0.25}, {63, 131, 255, 0.35}},
    {{255, 59, 48, 1}, {255, 69, 58, 1}},
    {{52, 199, 89, 1}, {48, 209, 88, 1}},
    {{255, 149, 0, 1}, {255, 159, 10, 1}},
}};

struct Tinted {
    SideTable<Unit> alive = SideTable<Unit>::build(); // swept on release
    std::vector<Key> order;                           // each at most once
};

Tinted &tinted() {
    Tinted &t = zox_process::thread_root<Tinted>(
        "zox_toolkit_appkit: per-thread tables used after the thread's storage was torn down");
    return t;
}

} // namespace

zox_geometry::Color system_rgba(zox_spec::SystemColor role, bool dark) {
    std::size_t i = std::size_t(role);
    // A role beyond the table gets the light colour of row 3, white, whatever `dark` says.
    const Rgba8 &c = i < kTable.size() ? (dark ? kTable[i].dark : kTable[i].light) : kTable[3].light;
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a};
}

zox_geometry::Color color_in(const zox_spec::Ink &ink, bool dark) {
    using zox_spec::ink::Ink;
    if (const auto *f = std::get_if<Ink::Fixed>(&ink.value()))
        return f->color;
    if (const auto *a = std::get_if<Ink::Adaptive>(&ink.value()))
        return dark ? a->dark : a->light;
    const auto &s = std::get<Ink::System>(ink.value());
    zox_geometry::Color c = system_rgba(s.role, dark);
    if (s.alpha)
        c.a = *s.alpha;
    return c;
}

zox_spec::Ink map_ink(const zox_spec::Ink &ink,
                      const std::function<zox_geometry::Color(zox_geometry::Color)> &f) {
    using zox_spec::ink::Ink;
    if (const auto *fixed = std::get_if<Ink::Fixed>(&ink.value()))
        return Ink::fixed(f(fixed->color));
    if (const auto *a = std::get_if<Ink::Adaptive>(&ink.value()))
        return Ink::adaptive(f(a->light), f(a->dark));
    // color_in applies a slot's alpha override before `f` sees the colour. The result is no longer
    // a slot, so it keeps these two colours.
    zox_geometry::Color light = f(color_in(ink, false)), dark = f(color_in(ink, true));
    if (light == dark)
        return Ink::fixed(light);
    return Ink::adaptive(light, dark);
}

void track_tinted(platform::appkit::Widget *button) {
    Key k = key_of(view_of(button));
    Tinted &t = tinted();
    if (t.alive.insert(k, Unit{}))
        return;
    // The key may still be listed from an earlier view whose table entry was swept, so it is taken
    // out before being appended; this keeps each key at most once.
    t.order.erase(std::remove(t.order.begin(), t.order.end(), k), t.order.end());
    t.order.push_back(k);
}

std::size_t refresh_tinted() {
    Tinted &t = tinted();
    std::erase_if(t.order, [&](Key k) { return !t.alive.contains(k); });
    std::size_t n = 0;
    // The loop walks a copy, so a change to t.order while a style is applied cannot invalidate the
    // iteration.
    for (Key k : std::vector<Key>(t.order)) {
        // A button that has since been given another kind of style stays listed but is neither
        // restyled nor counted.
        auto style = tables().button_styles.get(k);
        if (!style || style->kind != zox_spec::ButtonStyle::Kind::Tinted)
            continue;
        buttons::apply_button_style(widget_of(zox_spec::NativeView{k}), *style);
        ++n;
    }
    return n;
}

void refresh_tinted_soon() {
    auto refresh = [] {
        refresh_tinted();
        text::refresh_label_inks();
        views::refresh_cover_fills();
    };
    refresh();
    platform::appkit::post_main(refresh);
}

} // namespace zox_toolkit_appkit::color
