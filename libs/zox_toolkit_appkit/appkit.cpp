// The toolkit value and the node lifecycle: holding, attaching, detaching and
// releasing views, and the view operations that are not realize, update or measure.
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/cover.h"

#include "zox_toolkit_appkit/a11y/a11y.h"
#include "zox_toolkit_appkit/buttons/button.h"
#include "zox_toolkit_appkit/color/appearance.h"
#include "zox_toolkit_appkit/controls/refresh.h"
#include "zox_toolkit_appkit/controls/renderers.h"
#include "zox_toolkit_appkit/geometry/geometry.h"
#include "zox_toolkit_appkit/input/input.h"
#include "zox_toolkit_appkit/menus/menus.h"
#include "zox_toolkit_appkit/motion/native.h"
#include "zox_toolkit_appkit/nav/host.h"
#include "zox_toolkit_appkit/nav/pages.h"
#include "zox_toolkit_appkit/nav/sidebar.h"
#include "zox_toolkit_appkit/picker/picker.h"
#include "zox_toolkit_appkit/realize/builtin_controls.h"
#include "zox_toolkit_appkit/scroll/scroll.h"
#include "zox_toolkit_appkit/split/split.h"
#include "zox_toolkit_appkit/status_item/status_items.h"
#include "zox_toolkit_appkit/tables/shell_slots.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/text/fonts.h"
#include "zox_toolkit_appkit/text/label.h"
#include "zox_toolkit_appkit/textarea/textarea.h"
#include "zox_toolkit_appkit/transfer/pasteboard.h"
#include "zox_toolkit_appkit/views/emit.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/accessible.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/flipped.h"
#include "platform/appkit/list_item.h"
#include "platform/appkit/menu.h"
#include "platform/appkit/text.h"
#include "platform/appkit/window.h"

#include "zox_core/layout/direction.h"
#include "zox_process/core/panic.h"
#include "zox_spec/font/font_face.h"
#include "zox_spec/font/font_family_info.h"
#include "zox_spec/font/text_metrics.h"
#include "zox_spec/services/sidetable/sweepers.h"
#include "zox_spec/support/appkit_caps.h"

#include <cmath>

namespace zox_toolkit_appkit {
namespace pa = platform::appkit;
using zox_spec::NativeView;

AppKit::AppKit() : registry_(zox_spec::Registry<AppKit>::from_constructors(controls::renderers())) {
    if (!pa::start())
        zox_process::panic("zox_toolkit_appkit: no display to show windows on");
    // The core tells a view its direction only where it differs from the
    // application's, so GTK's default must be the application's.
    pa::set_default_rtl(zox_core::is_rtl());
    text::set_font_thread();
    tables();
    input::start();
    color::start_appearance();
    transfer::install_pasteboard();
}

AppKit::~AppKit() {
    set_sink(nullptr);
}

NativeView AppKit::placeholder_view(std::string_view kind) {
    pa::Widget *label = pa::label_new();
    pa::LabelLook look;
    look.font = text::font_desc(zox_spec::FontSpec{});
    pa::label_set_content(label, "⟨" + std::string(kind) + "⟩", look);
    return view_of(label);
}

void AppKit::release(NativeView view) {
    pa::Widget *w = widget_of(view);
    if (!w)
        return;
    pa::close_menu(w);
    nav::forget_released(w);
    if (pa::Widget *parent = pa::parent_of(w); parent && pa::in_flipped(w))
        pa::flipped_remove(pa::parent_of(parent), w);
    else
        pa::detach(w);
    input::forget_view(key_of(view));
    windows::forget_content(w);
    // Every per-view table forgets the view, so an address GTK reuses starts clean.
    zox_spec::sidetable::sweep(key_of(view));
    pa::unhold(w);
}

void AppKit::release_piece(std::string_view kind, NativeView view) {
    if (const auto *r = registry_.get(kind); r && r->release)
        r->release(*this, view);
}

NativeView AppKit::adopt(zox_spec::CellHandle cell) {
    if (cell.raw == 0)
        zox_process::panic("adopt: null list cell handle");
    pa::Widget *w = reinterpret_cast<pa::Widget *>(cell.raw);
    pa::hold(w);
    return view_of(w);
}

namespace {
// The container children of a view go into: a page's body, a scroll view's document.
pa::Widget *content_of(pa::Widget *w) {
    if (pa::Widget *body = nav::page_body(w))
        return body;
    if (pa::Widget *doc = scroll::document_of(w))
        return doc;
    return w;
}
} // namespace

void AppKit::insert(NativeView parent, NativeView child, std::size_t) {
    pa::Widget *p = widget_of(parent), *c = widget_of(child);
    // A sidebar menu joins its parent's content, then looks for a host with tabs.
    if (nav::is_menu(c)) {
        pa::Widget *into = content_of(p);
        if (pa::is_flipped(into)) {
            pa::flipped_append(into, c);
            nav::adopt_menu_for_tabs(c);
        }
        return;
    }
    // Hosts take their children into their own panes.
    if (nav::host_insert(p, c) || split::insert(p, c))
        return;
    p = content_of(p);
    if (pa::is_flipped(p))
        pa::flipped_append(p, c);
    else if (pa::is_row(p))
        pa::row_append(p, c);
}

void AppKit::remove(NativeView parent, NativeView child) {
    pa::Widget *p = widget_of(parent), *c = widget_of(child);
    nav::forget_page_pane(c);
    nav::host_remove(p, c);
    p = content_of(p);
    if (pa::is_flipped(p))
        pa::flipped_remove(p, c);
    else
        pa::detach(c);
    views::cover_removed(c);
}

void AppKit::move_child(NativeView parent, NativeView child, std::size_t) {
    pa::Widget *p = content_of(widget_of(parent));
    if (pa::is_flipped(p))
        pa::flipped_move_last(p, widget_of(child));
}

void AppKit::set_event_sink(zox_spec::EventSink sink) {
    set_sink(std::move(sink));
    input::install_monitor();
}

// --- views ---

void AppKit::set_frame(NativeView view, const zox_geometry::Rect &frame,
                       const std::optional<zox_spec::AnimSpec> &anim) {
    pa::Widget *w = widget_of(view);
    // Pages are sized by their host, cover or pane, never by the layout engine.
    if (nav::is_page(w))
        return;
    // Split views are never animated. The header bar is the title bar, so
    // nothing reaches under it and a split at the top takes no overhang.
    if (split::is_split(w) || split::is_inspector(w) || nav::is_host(w)) {
        motion::set_frame(w, frame, std::nullopt);
        return;
    }
    motion::set_frame(w, frame, anim);
}

void AppKit::set_scroll_content(NativeView view, double width, double height) {
    scroll::set_content(widget_of(view), width, height);
}

void AppKit::scroll_to(NativeView view, const zox_geometry::Rect &rect, bool animated) {
    scroll::scroll_to(widget_of(view), rect, animated);
}

void AppKit::set_transform(NativeView view, const zox_geometry::Transform &transform,
                           const std::optional<zox_spec::AnimSpec> &anim, double, double) {
    motion::set_transform(widget_of(view), transform, anim);
}

std::optional<zox_spec::LabelSpacing> AppKit::label_spacing(NativeView view) {
    return text::label_spacing(widget_of(view));
}

void AppKit::set_tooltip(NativeView view, std::string_view text) {
    pa::set_tooltip(widget_of(view), text);
}

void AppKit::set_opacity(NativeView view, const std::optional<zox_spec::AnimSpec> &anim, double opacity) {
    motion::set_opacity(widget_of(view), anim, opacity);
}

void AppKit::set_layout_direction(NativeView view, std::string_view kind, bool right_to_left) {
    pa::Widget *w = widget_of(view);
    if (kind == "zox.label")
        text::set_label_rtl(w, right_to_left);
    else if (kind == "zox.text_area")
        textarea::set_direction(w, right_to_left);
    else
        pa::set_rtl(w, right_to_left);
}

std::optional<NativeView> AppKit::set_selectable(NativeView view, bool selectable) {
    text::set_label_selectable(widget_of(view), selectable);
    return std::nullopt;
}

std::optional<NativeView> AppKit::set_input_traits(NativeView view, const zox_spec::TextInputTraits &traits) {
    builtin::set_input_traits(widget_of(view), traits);
    return std::nullopt; // secure entry stays on the same widget
}

zox_spec::Displayed AppKit::read_displayed(NativeView view) {
    return motion::displayed(widget_of(view));
}

zox_spec::NativeSnapshot AppKit::read_native(NativeView view) {
    pa::Widget *w = widget_of(view);
    if (auto picked = picker::read_native(w))
        return *picked;
    zox_spec::NativeSnapshot s;
    s.enabled = pa::is_sensitive(w);
    s.visible = pa::visible_in_window(w);
    if (pa::is_label(w))
        s.text = pa::label_text(w);
    else if (pa::is_button(w) && pa::button_title_shown(w))
        s.text = pa::button_title(w);
    else if (pa::is_entry(w) || pa::is_search(w))
        s.text = pa::entry_text(w);
    else if (pa::is_text_area(w))
        s.text = pa::text_area_text(w);
    else if (pa::is_slider(w))
        s.number = pa::slider_value(w);
    else if (pa::is_spin(w))
        s.number = pa::spin_value(w);
    else if (pa::is_progress(w))
        s.number = pa::progress_fraction(w);
    else if (pa::is_combo(w))
        s.text = pa::entry_text(pa::combo_entry(w));
    else if (pa::is_disclosure(w)) {
        s.text = pa::disclosure_title(w);
        s.checked = pa::disclosure_expanded(w);
    } else if (pa::is_list_item(w)) {
        pa::ListItemShown shown = pa::list_item_shown(w);
        s.text = shown.title;
        s.checked = shown.check;
    }
    if (pa::is_switch(w) || pa::is_check(w))
        s.checked = pa::toggle_on(w);
    else if (pa::is_button(w) && tables().button_selected.contains(key_of(view)))
        s.checked = pa::button_checked(w);
    // What a secure field holds never goes into automation replies or recordings.
    if (pa::is_entry(w) && pa::entry_secure(w))
        s.text.reset();
    a11y::read_into(w, s);
    return s;
}

// --- menus ---

void AppKit::set_context_menu(NativeView view, zox_spec::NodeId,
                              const std::vector<zox_spec::MenuItem> &items) {
    menus::set_context_menu(widget_of(view), items);
}

void AppKit::set_context_menu_fn(NativeView view, zox_spec::NodeId, zox_spec::MenuBuilder builder) {
    menus::set_context_menu_fn(widget_of(view), std::move(builder));
}

void AppKit::set_button_menu(NativeView view, zox_spec::NodeId, zox_spec::MenuBuilder builder) {
    buttons::set_button_menu(widget_of(view), std::move(builder));
}

// --- application answers ---

zox_spec::Support AppKit::capability(zox_spec::Cap cap) {
    if (std::optional<zox_spec::Support> now = status_item::support(cap))
        return *now;
    if (std::optional<zox_spec::Support> now = windows::support(cap))
        return *now;
    return zox_spec::appkit_support(cap);
}

std::vector<zox_spec::FontFamilyInfo> AppKit::font_families() {
    std::vector<zox_spec::FontFamilyInfo> out;
    for (auto &[name, faces] : pa::font_families()) {
        zox_spec::FontFamilyInfo family;
        family.name = name;
        for (const std::string &face : faces) {
            zox_spec::FontFace f;
            f.name = face;
            f.italic = face.find("Italic") != std::string::npos || face.find("Oblique") != std::string::npos;
            f.weight = face.find("Bold") != std::string::npos ? zox_spec::FontWeight::Bold
                                                              : zox_spec::FontWeight::Regular;
            family.faces.push_back(std::move(f));
        }
        out.push_back(std::move(family));
    }
    return out;
}

zox_spec::TextMetrics AppKit::measure_text(std::string_view text, const zox_spec::FontSpec &style) {
    pa::FontDesc font = text::font_desc(style);
    pa::FontMetrics m = pa::font_metrics(font);
    pa::TextBlock block = pa::text_block(font, text, -1);
    zox_spec::TextMetrics out;
    out.advance = pa::text_advance(font, text);
    out.line_height = m.line_height;
    out.ascent = m.ascent;
    out.cap_height = m.cap_height;
    out.ink_width = out.advance;
    out.ink_height = block.height;
    return out;
}

bool AppKit::ui_idle() {
    return ui_idle_now();
}

void AppKit::attach_refresh(NativeView view, zox_spec::RefreshHandle refresh) {
    controls::refresh::attach(widget_of(view), std::move(refresh));
}

} // namespace zox_toolkit_appkit
