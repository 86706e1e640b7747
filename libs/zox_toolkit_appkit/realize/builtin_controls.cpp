/*
 * Builds toggles, sliders, text fields and progress views from their props and applies later
 * patches to the same widgets. The makers of input controls record the node under the widget's
 * key, set the starting values and only then connect signals, whose handlers pass the widget and
 * its current value to emit_for. The update functions check the widget's type first and ignore a
 * mismatch. For input controls they then hold a Quiet for the rest of the call, so a patched value
 * is not reported back as user input. Progress views report nothing, so they take no node and need
 * no Quiet.
 */
#include "zox_toolkit_appkit/realize/builtin_controls.h"

#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/controls.h"

#include <cmath>

namespace zox_toolkit_appkit::builtin {
namespace pa = platform::appkit;
using zox_spec::Event;

namespace {
// The side tables are keyed by view rather than by widget pointer, so a widget goes through
// view_of first.
Key key(pa::Widget *w) {
    return key_of(view_of(w));
}
} // namespace

// A checkbox and a switch share the props and the event but are different widgets, so the signal
// name has to match the widget that was made.
pa::Widget *make_toggle(zox_spec::NodeId node, const zox_spec::ToggleProps &props) {
    pa::Widget *toggle = props.checkbox ? pa::check_new() : pa::switch_new();
    // The handlers below capture only the widget, so its node must be on record before a signal
    // can fire.
    tables().targets.insert(key(toggle), node);
    if (props.checkbox)
        tables().toggle_boxes.insert(key(toggle), Unit{});
    // Set before the handlers are connected: a toggle that starts on sends no Toggle event for it.
    pa::toggle_set_on(toggle, props.on);
    pa::set_sensitive(toggle, props.enabled);
    // The state is read when the signal fires, not captured, so one closure serves both directions
    // of the change.
    auto report = [toggle] { emit_for(toggle, Event::Toggle{pa::toggle_on(toggle)}); };
    if (props.checkbox)
        pa::connect(toggle, "toggled", report);
    else
        pa::connect(toggle, "notify::active", report);
    return toggle;
}

void update_toggle(pa::Widget *view, const zox_spec::TogglePatch &patch) {
    if (!pa::is_switch(view) && !pa::is_check(view))
        return;
    // A named object, because the handlers stay blocked for its lifetime; an unnamed temporary
    // would end on this line and the changes below would be reported.
    pa::Quiet quiet(view);
    if (const auto *on = std::get_if<zox_spec::TogglePatch::On>(&patch.change)) {
        if (pa::toggle_on(view) != on->on)
            pa::toggle_set_on(view, on->on);
    } else if (const auto *e = std::get_if<zox_spec::TogglePatch::Enabled>(&patch.change)) {
        pa::set_sensitive(view, e->enabled);
    }
}

// An inverted range collapses onto the minimum: minimum 10 with maximum 5 gives a slider from 10
// to 10.
pa::Widget *make_slider(zox_spec::NodeId node, const zox_spec::SliderProps &props) {
    pa::Widget *slider = pa::slider_new(props.value, props.minimum, std::max(props.minimum, props.maximum));
    tables().targets.insert(key(slider), node);
    pa::set_sensitive(slider, props.enabled);
    // Two events come from one control: ValueChanging follows the value as it moves,
    // ValueCommitted comes once it has settled.
    pa::connect(slider, "value-changed",
                [slider] { emit_for(slider, Event::ValueChanging{pa::slider_value(slider)}); });
    pa::slider_on_settled(slider,
                          [slider] { emit_for(slider, Event::ValueCommitted{pa::slider_value(slider)}); });
    return slider;
}

void update_slider(pa::Widget *view, const zox_spec::SliderPatch &patch) {
    if (!pa::is_slider(view))
        return;
    pa::Quiet quiet(view);
    if (const auto *v = std::get_if<zox_spec::SliderPatch::Value>(&patch.change)) {
        // Differences up to 0.001 are left alone, so a value that comes back slightly rounded does
        // not move the handle: 0.5004 against 0.5 is skipped, 0.51 is set.
        if (std::abs(pa::slider_value(view) - v->value) > 0.001)
            pa::slider_set_value(view, v->value);
    } else if (const auto *e = std::get_if<zox_spec::SliderPatch::Enabled>(&patch.change)) {
        pa::set_sensitive(view, e->enabled);
    }
}

// Text, placeholder and alignment are in place before the signals are connected, so the starting
// text produces no Input event.
pa::Widget *make_text_field(zox_spec::NodeId node, const zox_spec::TextFieldProps &props) {
    pa::Widget *field = pa::entry_new();
    tables().targets.insert(key(field), node);
    pa::entry_set_text(field, props.text);
    pa::entry_set_placeholder(field, props.placeholder);
    // Start (and justified, which a single line cannot show), centre, end;
    // GTK mirrors the value in a right-to-left field.
    pa::entry_set_alignment(field, props.alignment == 1 ? 0.5f : props.alignment == 2 ? 1.0f : 0.0f);
    pa::set_sensitive(field, props.enabled);
    pa::connect(field, "changed", [field] { emit_for(field, Event::Input{pa::entry_text(field)}); });
    pa::connect(field, "activate", [field] { emit_for(field, Event::Submit{}); });
    pa::on_focus_change(field, [field](bool in) { emit_for(field, Event::Focus{in}); });
    return field;
}

void update_text_field(pa::Widget *view, const zox_spec::TextFieldPatch &patch) {
    if (!pa::is_entry(view))
        return;
    // Without this, setting the text would fire "changed" and send the application's own text back
    // as Input.
    pa::Quiet quiet(view);
    if (const auto *t = std::get_if<zox_spec::TextFieldPatch::Text>(&patch.change)) {
        // The text the user is typing stays untouched, caret and selection included.
        if (pa::entry_text(view) != t->text)
            pa::entry_set_text(view, t->text);
    } else if (const auto *p = std::get_if<zox_spec::TextFieldPatch::Placeholder>(&patch.change)) {
        pa::entry_set_placeholder(view, p->text);
    } else if (const auto *e = std::get_if<zox_spec::TextFieldPatch::Enabled>(&patch.change)) {
        pa::set_sensitive(view, e->enabled);
    } else if (const auto *s = std::get_if<zox_spec::TextFieldPatch::Selection>(&patch.change)) {
        // Only a field being edited shows a selection; GTK counts characters.
        if (pa::entry_editing(view)) {
            // The range is clamped to the text in the field now, which may be shorter than the
            // text the selection was computed for. A selection for a field that is not being
            // edited is dropped, not kept for later.
            auto [start, end] = s->selection.clamped(pa::entry_text(view));
            pa::entry_select(view, int(start), int(end));
        }
    }
}

// Applies the whole set of traits on each call. The purpose starts again from FreeForm, so a field
// that was an email field loses that purpose when the new content type has none.
void set_input_traits(pa::Widget *view, const zox_spec::TextInputTraits &traits) {
    if (!pa::is_entry(view))
        return;
    pa::Quiet quiet(view);
    pa::entry_set_secure(view, traits.secure);
    pa::entry_set_editable(view, !traits.read_only);
    pa::Purpose purpose = pa::Purpose::FreeForm;
    switch (traits.content_type) {
    // Several content types can share a purpose: 1 and 28 both give Name, 8 and 9 both give
    // Password.
    case 1:
    case 28:
        purpose = pa::Purpose::Name;
        break;
    case 2:
        purpose = pa::Purpose::Email;
        break;
    case 3:
        purpose = pa::Purpose::Url;
        break;
    case 4:
        purpose = pa::Purpose::Phone;
        break;
    case 8:
    case 9:
        purpose = pa::Purpose::Password;
        break;
    case 10:
        purpose = pa::Purpose::Pin;
        break;
    default:
        break; // usernames and unknown types have no purpose of their own
    }
    // Comes after the switch so that secure wins: content type 2 with secure set ends as Password,
    // not Email.
    if (traits.secure)
        purpose = pa::Purpose::Password;
    pa::entry_set_purpose(view, purpose);
    // Completion is left on only for content type 0; any specific type turns it off.
    pa::entry_set_completion(view, traits.content_type == 0);
}

pa::Widget *make_progress(const zox_spec::ProgressProps &props) {
    pa::Widget *progress = pa::progress_new();
    pa::progress_set_large(progress, props.large);
    // An empty fraction stands for indeterminate, and update_progress relies on that when it reads
    // the fraction back.
    if (props.indeterminate) {
        pa::progress_set_fraction(progress, std::nullopt);
        pa::progress_set_spinning(progress, true);
    } else {
        pa::progress_set_fraction(progress, props.fraction);
    }
    return progress;
}

void update_progress(pa::Widget *view, const zox_spec::ProgressPatch &patch) {
    if (!pa::is_progress(view))
        return;
    if (const auto *f = std::get_if<zox_spec::ProgressPatch::Fraction>(&patch.change)) {
        // Empty while the view is indeterminate, so a Fraction patch then always applies and ends
        // the spinning. Otherwise changes up to 0.0001 are skipped: 0.50005 over 0.5 does nothing.
        auto shown = pa::progress_fraction(view);
        if (!shown || std::abs(*shown - f->fraction) > 0.0001) {
            pa::progress_set_spinning(view, false);
            pa::progress_set_fraction(view, f->fraction);
        }
    } else if (const auto *i = std::get_if<zox_spec::ProgressPatch::Indeterminate>(&patch.change)) {
        if (i->indeterminate) {
            pa::progress_set_fraction(view, std::nullopt);
            pa::progress_set_spinning(view, true);
        } else {
            pa::progress_set_spinning(view, false);
            // Leaving the indeterminate state with no fraction to show starts at 0; the fraction
            // from before it is not remembered here.
            pa::progress_set_fraction(view, pa::progress_fraction(view).value_or(0));
        }
    }
}

} // namespace zox_toolkit_appkit::builtin
