// Disclosure, colour well, search field and combo box.
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/controls/measure_util.h"
#include "zox_toolkit_appkit/controls/props_check.h"
#include "zox_toolkit_appkit/controls/renderers.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/controls.h"
#include "zox_geometry/color/color.h"
#include "zox_spec/props/control_props.h"
#include "zox_spec/props/node_patches.h"

#include <sstream>

namespace zox_toolkit_appkit::controls {
namespace pa = platform::appkit;
using zox_spec::Event;

namespace {

Key key(pa::Widget *w) {
    return key_of(view_of(w));
}

// --- disclosure: a toggle button and a clickable title ---

zox_spec::NativeView make_disclosure(AppKit &, const std::any &any, zox_spec::NodeId node) {
    const auto &props = props_or_stop<zox_spec::DisclosureProps>(any, "DisclosureProps");
    // The tap callback has to be passed in before the widget exists. It therefore captures a
    // shared slot, which is filled as soon as disclosure_new returns and is read only when a tap
    // arrives.
    auto self = std::make_shared<pa::Widget *>(nullptr);
    pa::Widget *view = pa::disclosure_new(props.triangle, [self] { emit_for(*self, Event::Tap{}); });
    *self = view;
    tables().targets.insert(key(view), node);
    // Setting the title and the initial state is not a tap by the user, hence the Quiet around
    // both.
    pa::Quiet quiet(view);
    pa::disclosure_set_title(view, props.title);
    pa::disclosure_set_expanded(view, props.expanded);
    return view_of(view);
}

// Applies the one change a patch carries. A patch of another type, or a view that is not a
// disclosure, is ignored, as in the other update functions here.
void update_disclosure(AppKit &, zox_spec::NativeView v, const std::any &any) {
    const auto *patch = std::any_cast<zox_spec::DisclosurePatch>(&any);
    pa::Widget *view = widget_of(v);
    if (!patch || !pa::is_disclosure(view))
        return;
    pa::Quiet quiet(view);
    if (const auto *t = std::get_if<zox_spec::DisclosurePatch::Title>(&patch->change))
        pa::disclosure_set_title(view, t->title);
    else if (const auto *e = std::get_if<zox_spec::DisclosurePatch::Expanded>(&patch->change))
        pa::disclosure_set_expanded(view, e->expanded);
}

zox_geometry::Size measure_fitting(AppKit &, zox_spec::NativeView view, zox_spec::MeasureProposal) {
    // The proposal plays no part, and with no minimum given the result is the natural size rounded
    // up.
    return fitting(widget_of(view));
}

// --- colour well ---

pa::Rgba rgba(const zox_spec::ColorValue &c) {
    return pa::Rgba{float(c.red), float(c.green), float(c.blue), float(c.alpha)};
}

zox_spec::NativeView make_color(AppKit &, const std::any &any, zox_spec::NodeId node) {
    const auto &props = props_or_stop<zox_spec::ColorProps>(any, "ColorProps");
    pa::Widget *well = pa::color_button_new(props.alpha, props.panel_title);
    tables().targets.insert(key(well), node);
    // The colour is set before the handler is connected, so creating the well reports nothing.
    pa::color_button_set(well, rgba(props.color));
    // "color-set" comes from the user's choice only; setting the colour is silent.
    pa::connect(well, "color-set", [well] {
        // The colour is read back from the well when the signal arrives and sent as the text that
        // Color's stream operator writes.
        pa::Rgba c = pa::color_button_get(well);
        std::ostringstream text;
        text << zox_geometry::Color{c.red, c.green, c.blue, c.alpha};
        emit_for(well, Event::Custom{"colorpicker:value", text.str(), 0});
    });
    return view_of(well);
}

void update_color(AppKit &, zox_spec::NativeView v, const std::any &any) {
    const auto *patch = std::any_cast<zox_spec::ColorPatch>(&any);
    pa::Widget *well = widget_of(v);
    if (!patch || !pa::is_color_button(well))
        return;
    // Converted to float before comparing, because the well answers in floats. A double such as
    // 0.1 differs from its float form, so comparing the unconverted values would find a change
    // where there is none.
    pa::Rgba wanted = rgba(patch->color);
    if (pa::color_button_get(well) == wanted)
        return;
    pa::Quiet quiet(well);
    pa::color_button_set(well, wanted);
}

zox_geometry::Size measure_color(AppKit &, zox_spec::NativeView view, zox_spec::MeasureProposal) {
    // Raised to at least 44 by 24, whatever was proposed.
    return fitting(widget_of(view), 44, 24);
}

// Shared by the colour well, the search field and the combo box, whose make functions each add the
// event target removed here.
void release_target(AppKit &, zox_spec::NativeView view) {
    tables().targets.remove(key_of(view));
}

// --- search field: reports on every change ("search-changed" comes late) ---

zox_spec::NativeView make_search(AppKit &, const std::any &any, zox_spec::NodeId node) {
    const auto &props = props_or_stop<zox_spec::SearchProps>(any, "SearchProps");
    pa::Widget *search = pa::search_new();
    tables().targets.insert(key(search), node);
    if (!props.placeholder.empty())
        pa::search_set_placeholder(search, props.placeholder);
    // The initial text goes in before "changed" is connected, so it is not reported as input.
    pa::entry_set_text(search, props.text);
    pa::connect(search, "changed", [search] { emit_for(search, Event::Input{pa::entry_text(search)}); });
    return view_of(search);
}

void update_search(AppKit &, zox_spec::NativeView v, const std::any &any) {
    const auto *patch = std::any_cast<zox_spec::SearchPatch>(&any);
    pa::Widget *search = widget_of(v);
    if (!patch || !pa::is_search(search))
        return;
    if (const auto *t = std::get_if<zox_spec::SearchPatch::Text>(&patch->change)) {
        // A patch that repeats what the user has just typed finds the same text and stops here.
        // Writing it again could disturb the cursor or the selection.
        if (pa::entry_text(search) == t->text)
            return;
        pa::Quiet quiet(search);
        pa::entry_set_text(search, t->text);
    }
}

zox_geometry::Size measure_text_control(AppKit &, zox_spec::NativeView view,
                                        zox_spec::MeasureProposal proposal) {
    zox_geometry::Size fit = fitting(widget_of(view), 0, 22);
    // A proposed width replaces the natural one, but neither goes below 120: a proposal of 80
    // gives 120 and one of 300 gives 300. The height does not depend on the proposal and is at
    // least 22.
    double width = proposal.width.value_or(double(pa::measure_width(widget_of(view)).natural));
    return {std::max(width, 120.0), fit.height};
}

// --- combo box with entry ---

zox_spec::NativeView make_combo(AppKit &, const std::any &any, zox_spec::NodeId node) {
    const auto &props = props_or_stop<zox_spec::ComboProps>(any, "ComboProps");
    pa::Widget *combo = pa::combo_new();
    tables().targets.insert(key(combo), node);
    // Items and text are both filled in before the handler is connected, so building the box
    // reports no input.
    pa::combo_set_items(combo, props.items);
    // The text lives in this inner entry, while the event target is stored under the combo. The
    // handler therefore listens to the entry but emits for the combo.
    pa::Widget *entry = pa::combo_entry(combo);
    pa::entry_set_placeholder(entry, props.placeholder);
    pa::entry_set_text(entry, props.text);
    // A chosen item reaches the entry as its text; choosing nothing changes nothing.
    pa::connect_object(combo, entry, "changed",
                       [combo, entry] { emit_for(combo, Event::Input{pa::entry_text(entry)}); });
    return view_of(combo);
}

void update_combo(AppKit &, zox_spec::NativeView v, const std::any &any) {
    const auto *patch = std::any_cast<zox_spec::ComboPatch>(&any);
    pa::Widget *combo = widget_of(v);
    if (!patch || !pa::is_combo(combo))
        return;
    // Placed on the combo and not on its entry, since the combo is the widget the handler emits
    // for. It covers the item list as well as the text.
    pa::Quiet quiet(combo);
    if (const auto *t = std::get_if<zox_spec::ComboPatch::Text>(&patch->change)) {
        // Equal text is left alone here too, for the same reason as in the search field.
        if (pa::entry_text(pa::combo_entry(combo)) != t->text)
            pa::entry_set_text(pa::combo_entry(combo), t->text);
    } else if (const auto *items = std::get_if<zox_spec::ComboPatch::Items>(&patch->change)) {
        // The list is replaced as a whole; the patch carries every item, not a difference.
        pa::combo_set_items(combo, items->items);
    }
}

} // namespace

zox_spec::Renderer<AppKit> disclosure_renderer() {
    return {"zox.piece.disclosure", make_disclosure, update_disclosure, measure_fitting, nullptr};
}
zox_spec::Renderer<AppKit> colorpicker_renderer() {
    return {"zox.piece.colorpicker", make_color, update_color, measure_color, release_target};
}
// Measuring and releasing are shared with the combo box below, so a change to either function
// reaches both controls.
zox_spec::Renderer<AppKit> searchfield_renderer() {
    return {"zox.piece.searchfield", make_search, update_search, measure_text_control, release_target};
}
zox_spec::Renderer<AppKit> combobox_renderer() {
    return {"zox.piece.combobox", make_combo, update_combo, measure_text_control, release_target};
}

} // namespace zox_toolkit_appkit::controls
