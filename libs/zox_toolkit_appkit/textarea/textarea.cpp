/*
 * Makes multi-line text areas from type-erased props, applies patches to them and computes their
 * height from their text. Each area has a TAState in a per-thread table, which the Return handler
 * and measuring look up by the widget's key. User edits, Return and focus changes leave as events
 * for the node, while patches from the application are applied under a Quiet guard. The font and
 * the line limits are fixed when the area is made; patches here do not change them.
 */
#include "zox_toolkit_appkit/textarea/textarea.h"

#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/text/fonts.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/text_area_spelling.h"

#include "zox_spec/services/environment/environment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zox_toolkit_appkit::textarea {
namespace pa = platform::appkit;

namespace {

// Holds what the handlers and measuring need later. The line height is computed once from the
// font, so the two have to change together.
struct TAState {
    zox_spec::NodeId node;
    pa::FontDesc font;
    double line_height = 0;
    std::uint32_t min_lines = 1;
    std::uint32_t max_lines = 0;
    bool submit_on_return = false;
    bool selectable = true;
    bool spell_checking = false;
};

// Each thread has its own table, so a lookup from another thread finds no state for the area.
SideTable<std::shared_ptr<TAState>> &states() {
    thread_local SideTable<std::shared_ptr<TAState>> table = SideTable<std::shared_ptr<TAState>>::build();
    return table;
}

std::shared_ptr<TAState> state_of(pa::Widget *view) {
    return states().get(key_of(view_of(view))).value_or(nullptr);
}

// In the system locale's language; with no dictionary for it nothing checks.
// Automatic correction and grammar, which the flag also asks for, have no
// checker here.
void check_spelling(pa::Widget *area, bool on) {
    pa::text_area_set_spell_checker(area,
                                    on ? pa::spell_checker_for(zox_spec::posix_locale_hints()) : nullptr);
}

} // namespace

pa::Widget *realize_any(const std::any &any, zox_spec::NodeId node) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a mismatch
    // returns before any widget is made.
    const auto *props = std::any_cast<zox_spec::TextAreaProps>(&any);
    if (!props)
        return nullptr;
    auto state = std::make_shared<TAState>();
    state->node = node;
    state->font = text::font_desc(props->font);
    state->line_height = pa::font_metrics(state->font).line_height;
    state->min_lines = props->min_lines;
    state->max_lines = props->max_lines;
    state->submit_on_return = props->submit_on_return;
    state->selectable = props->selectable;
    state->spell_checking = props->spell_checking;

    pa::Widget *area = pa::text_area_new();
    tables().targets.insert(key_of(view_of(area)), node);
    states().insert(key_of(view_of(area)), state);
    pa::text_area_set_font(area, state->font);
    pa::text_area_set_editable(area, props->editable);
    pa::set_sensitive(area, props->enabled);
    // The first text is set before the changed handler is connected, so it raises no Input event.
    // For the same reason the placeholder's visibility has to be set by hand below.
    if (!props->text.empty())
        pa::text_area_set_text(area, props->text, false);
    pa::text_area_set_placeholder(area, props->placeholder);
    pa::text_area_show_placeholder(area, props->text.empty());
    check_spelling(area, props->spell_checking);

    pa::connect_object(area, pa::text_area_buffer(area), "changed", [area] {
        std::string text = pa::text_area_text(area);
        pa::text_area_show_placeholder(area, text.empty());
        emit_for(area, zox_spec::Event::Input{std::move(text)});
    });
    pa::text_area_on_return(area, [area](bool shift) {
        auto st = state_of(area);
        // Return submits only when the area asks for it and Shift is not held. The state is looked
        // up at each key press.
        if (!st || !st->submit_on_return || shift)
            return false;
        emit_for(area, zox_spec::Event::Submit{});
        return true;
    });
    pa::on_focus_change(pa::text_area_view(area),
                        [area](bool in) { emit_for(area, zox_spec::Event::Focus{in}); });
    return area;
}

void update_any(pa::Widget *view, const std::any &any) {
    const auto *patch = std::any_cast<zox_spec::TextAreaPatch>(&any);
    auto state = state_of(view);
    if (!patch || !state)
        return;
    pa::Quiet quiet(view);
    std::visit(
        [&](const auto &change) {
            using P = zox_spec::TextAreaPatch;
            using T = std::decay_t<decltype(change)>;
            if constexpr (std::is_same_v<T, P::Text>) {
                // An application often sends back the text the user just typed. Leaving equal text
                // alone keeps the buffer, and with it the undo history, as it was.
                if (pa::text_area_text(view) == change.text)
                    return;
                // Undo never reaches past a text the application set.
                pa::text_area_set_text(view, change.text, false);
                pa::text_area_show_placeholder(view, change.text.empty());
            } else if constexpr (std::is_same_v<T, P::Enabled>) {
                pa::set_sensitive(view, change.enabled);
            } else if constexpr (std::is_same_v<T, P::Editable>) {
                pa::text_area_set_editable(view, change.editable);
            } else if constexpr (std::is_same_v<T, P::Selectable>) {
                state->selectable = change.selectable;
            } else {
                state->spell_checking = change.on;
                check_spelling(view, change.on);
            }
        },
        patch->change);
}

// The width is the proposal but at least 120, or 300 without one. The height follows the text,
// kept between the minimum and maximum line counts, with 12 added for the frame around it. With a
// line height of 18, a minimum of 2 lines and a maximum of 3, the range is 48 to 66, so text 90
// high gives 102 and is cut to 66.
zox_geometry::Size measure_any(pa::Widget *view, zox_spec::Proposal proposal) {
    double width = proposal.width ? std::max(*proposal.width, 120.0) : 300.0;
    auto state = state_of(view);
    if (!state)
        return {width, 44};
    const double padding = 10;
    std::string text = pa::text_area_text(view);
    double lh = state->line_height;
    // Empty text still counts as one line. Other text is wrapped at the width less 22, so 300
    // leaves 278.
    double h =
        text.empty() ? lh : pa::text_block(state->font, text, std::max(width - 12 - padding, 1.0)).height;
    double min = lh * state->min_lines + 12;
    // A max_lines of 0 means no upper limit.
    double max = state->max_lines == 0 ? std::numeric_limits<double>::infinity() : lh * state->max_lines + 12;
    // A maximum below the minimum has no valid range: the minimum wins.
    max = std::max(max, min);
    return {width, std::ceil(std::clamp(h + 12, min, max))};
}

void set_direction(pa::Widget *view, bool rtl) {
    // GTK keeps a direction for each widget, so the outer widget and the inner text view are both
    // set. Other kinds of widget are left alone.
    if (pa::Widget *tv = text_view(view)) {
        pa::set_rtl(view, rtl);
        pa::set_rtl(tv, rtl);
    }
}

pa::Widget *text_view(pa::Widget *view) {
    return pa::is_text_area(view) ? pa::text_area_view(view) : nullptr;
}

bool spell_checking(pa::Widget *view) {
    auto state = state_of(view);
    return state && state->spell_checking;
}

} // namespace zox_toolkit_appkit::textarea
