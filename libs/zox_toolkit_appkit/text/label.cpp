/*
 * Builds labels, patches them, follows appearance changes and measures them for layout. Each label
 * made here has a LabelState in the per-thread tables, found again through the widget's key; the
 * state's props are the source of truth, and a patch edits them before anything is drawn from
 * them. label_look resolves props into concrete fonts and colours, and the result is kept as
 * shown_look, so a later look can be compared with what is on screen. Content-only changes go
 * through apply_content, while apply_label also sets lines, direction and alignment.
 */
#include "zox_toolkit_appkit/text/label.h"

#include "zox_toolkit_appkit/color/appearance.h"
#include "zox_toolkit_appkit/color/color.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/text/fonts.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "zox_process/core/borrow_cell.h"

#include <cmath>
#include <unordered_set>
#include <vector>

namespace zox_toolkit_appkit::text {
namespace pa = platform::appkit;

namespace {

pa::Rgba rgba(const zox_geometry::Color &c) {
    return pa::Rgba{float(c.r), float(c.g), float(c.b), float(c.a)};
}

// An ink as the appearance stands now: pairs and palette slots follow it.
pa::Rgba ink_now(const zox_spec::Ink &ink) {
    return rgba(color::color_in(ink, color::dark_mode()));
}

// Every live label, so that palette-following inks are resolved again when
// the appearance changes; released ones are dropped on the next refresh.
struct Labels {
    std::unordered_set<Key> keys;
};

// The set belongs to the calling thread, so labels have to be refreshed on the thread that made
// them.
Labels &labels() {
    return zox_process::thread_root<Labels>(
        "zox_toolkit_appkit: per-thread tables used after the thread's storage was torn down");
}

// In UTF-8 a continuation byte has 10 as its top two bits, so an offset is a boundary when its
// byte is not one. Both ends of the text count as boundaries, or a run reaching the end would be
// refused.
bool char_boundary(std::string_view text, std::size_t at) {
    return at == 0 || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// Converts a character count to a byte offset, stopping at the end of the text. In "aéb", 2
// characters give byte 3: one step over a, then one over the lead byte of é and its continuation
// byte.
std::size_t byte_of_char(std::string_view text, int chars) {
    std::size_t at = 0;
    for (int n = 0; at < text.size() && n < chars; ++n) {
        ++at;
        while (at < text.size() && !char_boundary(text, at))
            ++at;
    }
    return at;
}

// Null when the table has no entry for the widget, so callers test the result before use.
std::shared_ptr<LabelState> state_of(pa::Widget *label) {
    return tables().labels.get(key_of(view_of(label))).value_or(nullptr);
}

bool has_links(const zox_spec::LabelProps &props) {
    for (const auto &run : props.runs)
        if (run.link)
            return true;
    return false;
}

// Text selected in a selectable label, as byte offsets; a collapse after a
// reported selection is reported once.
void report_selection(pa::Widget *label) {
    auto state = state_of(label);
    if (!state || !state->reports_selection)
        return;
    const std::string &text = state->props.text;
    if (auto sel = pa::label_selection(label); sel && sel->first != sel->second) {
        std::pair<std::size_t, std::size_t> bytes{byte_of_char(text, sel->first),
                                                  byte_of_char(text, sel->second)};
        // The same range again is not reported twice.
        if (state->last_selection == bytes)
            return;
        state->last_selection = bytes;
        emit(state->node, zox_spec::Event::TextSelected{bytes.first, bytes.second});
    } else if (state->last_selection) {
        // Clearing the stored range first is what keeps a further cursor move from reporting
        // another collapse. The collapse is sent as an empty range at the cursor.
        state->last_selection.reset();
        std::size_t p = byte_of_char(text, pa::label_cursor(label));
        emit(state->node, zox_spec::Event::TextSelected{p, p});
    }
}

pa::Ellipsis ellipsis_of(std::uint8_t truncation) {
    switch (truncation) {
    case 1:
        return pa::Ellipsis::Start;
    case 2:
        return pa::Ellipsis::Middle;
    default:
        return pa::Ellipsis::End;
    }
}

} // namespace

// Only start and end swap with the direction: alignment 2 is Right in left-to-right text and Left
// in right-to-left text. Unknown values count as start.
Side label_side(std::uint8_t alignment, bool rtl) {
    switch (alignment) {
    case 1:
        return Side::Centre;
    case 2:
        return rtl ? Side::Left : Side::Right;
    case 3:
        return Side::Justified;
    default:
        return rtl ? Side::Right : Side::Left;
    }
}

std::optional<double> line_height_multiple(const zox_spec::LabelParagraph &p) {
    if (std::isfinite(p.line_height) && p.line_height > 0)
        return p.line_height;
    return std::nullopt;
}

pa::LabelLook label_look(const zox_spec::LabelProps &props) {
    pa::LabelLook look;
    look.font = font_desc(props.font);
    if (props.ink)
        look.color = ink_now(*props.ink);
    else if (props.secondary)
        look.color = ink_now(zox_spec::Ink::system(zox_spec::SystemColor::SecondaryLabel));
    // Spacing and line height are given as multiples of the font size, so the font has to be
    // resolved first: at size 20, a line height of 1.5 becomes 30.
    look.letter_spacing = props.paragraph.letter_spacing * look.font.size;
    if (auto m = line_height_multiple(props.paragraph))
        look.line_height = *m * look.font.size;
    const std::string &text = props.text;
    const zox_spec::FontSpec plain{};
    for (const zox_spec::TextRun &run : props.runs) {
        // Runs use byte offsets. One that is reversed, passes the end of the text or cuts through
        // a character is left out, and the other runs still apply. For "é", which is two bytes, a
        // run of 0 to 1 is dropped and one of 0 to 2 is kept.
        if (run.start > run.end || run.end > text.size() || !char_boundary(text, run.start) ||
            !char_boundary(text, run.end))
            continue;
        pa::TextSpan span;
        span.start = run.start;
        span.end = run.end;
        // A run's font counts where it asks for one; the default spec means "the label's".
        if (!(run.font == plain))
            span.font = font_desc(run.font);
        if (run.foreground)
            span.foreground = ink_now(*run.foreground);
        if (run.background)
            span.background = ink_now(*run.background);
        if (run.underline) {
            // Pango 1.50 has no dotted or dashed lines: those draw single.
            span.underline = run.underline->style == zox_spec::LineStyle::Double  ? pa::Underline::Double
                             : run.underline->style == zox_spec::LineStyle::Error ? pa::Underline::Error
                                                                                  : pa::Underline::Single;
            if (run.underline->color)
                span.underline_color = ink_now(*run.underline->color);
        }
        if (run.strikethrough) {
            span.strikethrough = true;
            if (run.strikethrough->color)
                span.strikethrough_color = ink_now(*run.strikethrough->color);
        }
        span.link = run.link;
        look.spans.push_back(std::move(span));
    }
    return look;
}

namespace {

// Text, runs, font and ink: what a text patch changes.
void apply_content(pa::Widget *label, LabelState &state) {
    // Line count, direction and alignment are not touched here, so a change to the paragraph has
    // to go through apply_label instead.
    const auto &props = state.props;
    pa::Quiet quiet(label);
    pa::LabelLook look = label_look(props);
    // When the look matches for the whole text, only the string is replaced. Otherwise text and
    // look are set together, since span offsets belong to one particular text.
    if (state.shown_look && look.same_whole_text_look(*state.shown_look))
        pa::label_set_text(label, props.text);
    else
        pa::label_set_content(label, props.text, look);
    state.shown_look = std::move(look);
    // Links may have come or gone with the new runs, so selectability is worked out again. It is
    // set only when it differs from what the widget has.
    bool selectable = has_links(props) || state.selectable || props.paragraph.selectable;
    if (pa::label_selectable(label) != selectable)
        pa::label_set_selectable(label, selectable);
    // The stored offsets were measured in the previous text, so they are forgotten and no collapse
    // is reported for them.
    state.last_selection.reset();
}

} // namespace

void apply_label(pa::Widget *label, LabelState &state) {
    const auto &props = state.props;
    const auto &p = props.paragraph;
    pa::Quiet quiet(label);
    state.shown_look = label_look(props);
    pa::label_set_content(label, props.text, *state.shown_look);
    if (!p.wraps || p.lines == 1u) {
        pa::label_set_lines(label, 1, false, ellipsis_of(p.truncation));
    } else {
        int lines = int(p.lines.value_or(0));
        pa::label_set_lines(label, lines, true, lines != 0 ? ellipsis_of(p.truncation) : pa::Ellipsis::None);
    }
    pa::label_set_rtl(label, state.rtl);
    switch (label_side(p.alignment, state.rtl)) {
    case Side::Left:
        pa::label_set_alignment(label, 0, false);
        break;
    case Side::Centre:
        pa::label_set_alignment(label, 0.5f, false);
        break;
    case Side::Right:
        pa::label_set_alignment(label, 1, false);
        break;
    case Side::Justified:
        // Justified text still needs a side for lines that are not stretched, and that side
        // follows the direction.
        pa::label_set_alignment(label, state.rtl ? 1 : 0, true);
        break;
    }
    bool selectable = has_links(props) || state.selectable || p.selectable;
    if (pa::label_selectable(label) != selectable)
        pa::label_set_selectable(label, selectable);
    state.last_selection.reset();
}

pa::Widget *make_label(zox_spec::NodeId node, const zox_spec::LabelProps &props) {
    pa::Widget *label = pa::label_new();
    auto state = std::make_shared<LabelState>();
    state->node = node;
    state->props = props;
    // The state is in the tables before the handlers are connected, because report_selection finds
    // it there through the widget.
    Key key = key_of(view_of(label));
    tables().labels.insert(key, state);
    tables().targets.insert(key, node);
    labels().keys.insert(key);
    pa::connect_ptr(label, "activate-link", [label](void *uri) {
        if (uri)
            emit_for(label, zox_spec::Event::Link{static_cast<const char *>(uri)});
        // Returning true tells GTK that the link was handled, so it does not open the address
        // itself; the application gets the Link event instead.
        return true;
    });
    pa::label_on_selection_change(label, [label] { report_selection(label); });
    apply_label(label, *state);
    return label;
}

void update_label(pa::Widget *label, const zox_spec::LabelPatch &patch) {
    auto state = state_of(label);
    if (!state)
        return;
    auto &props = state->props;
    // Font and paragraph patches are not in this group: they take the full apply_label path below.
    bool text_only = std::holds_alternative<zox_spec::LabelPatch::Text>(patch.change) ||
                     std::holds_alternative<zox_spec::LabelPatch::Ink>(patch.change);
    // The visitor stores the new value in the state and answers whether the label has to be drawn
    // again.
    bool changed = std::visit(
        [&](const auto &change) {
            using T = std::decay_t<decltype(change)>;
            if constexpr (std::is_same_v<T, zox_spec::LabelPatch::Text>) {
                if (props.text == change.text && props.runs == change.runs)
                    return false;
                props.text = change.text;
                props.runs = change.runs;
            } else if constexpr (std::is_same_v<T, zox_spec::LabelPatch::Font>) {
                if (props.font == change.font)
                    return false;
                props.font = change.font;
            } else if constexpr (std::is_same_v<T, zox_spec::LabelPatch::Paragraph>) {
                if (props.paragraph == change.paragraph)
                    return false;
                props.paragraph = change.paragraph;
            } else {
                // An equal ink still counts when the appearance moved under it.
                if (props.ink == change.ink)
                    return !state->shown_look || label_look(props) != *state->shown_look;
                props.ink = change.ink;
            }
            return true;
        },
        patch.change);
    // Equal patches never reach GTK; text and colour leave the line settings alone.
    if (changed && text_only)
        apply_content(label, *state);
    else if (changed)
        apply_label(label, *state);
}

std::size_t refresh_label_inks() {
    std::size_t n = 0;
    // Walks a copy of the keys, since erasing from the set during a loop over it would invalidate
    // the iterator in use.
    for (Key k : std::vector<Key>(labels().keys.begin(), labels().keys.end())) {
        auto state = tables().labels.get(k).value_or(nullptr);
        if (!state) {
            labels().keys.erase(k);
            continue;
        }
        // Looks hold resolved colours, so a label whose inks follow the appearance compares
        // unequal after a switch, and one with fixed colours is skipped.
        if (state->shown_look && label_look(state->props) == *state->shown_look)
            continue;
        apply_content(widget_of(zox_spec::NativeView{k}), *state);
        ++n;
    }
    return n;
}

void set_label_selectable(pa::Widget *label, bool selectable) {
    if (auto state = state_of(label)) {
        state->selectable = selectable;
        apply_label(label, *state);
    } else if (pa::is_label(label)) {
        pa::label_set_selectable(label, selectable);
    }
}

void set_label_rtl(pa::Widget *label, bool rtl) {
    if (auto state = state_of(label); state && state->rtl != rtl) {
        state->rtl = rtl;
        apply_label(label, *state);
    }
}

zox_geometry::Size measure_label(pa::Widget *view, zox_spec::Proposal proposal) {
    if (!pa::is_label(view))
        return {0, 0};
    // With no proposed width the limit is large enough to leave the natural width in charge.
    double limit = proposal.width.value_or(1'000'000.0);
    pa::SizeRange across = pa::measure_width(view);
    double width = std::min(std::ceil(double(across.natural)), limit);
    // The height is measured at no less than the widget's minimum width, though the returned width
    // keeps to the proposal. With natural 80, minimum 30 and a proposal of 20, the height is taken
    // at 30 and the width returned is 20.
    int for_width = std::max(int(width), across.minimum);
    double height = std::ceil(double(pa::measure_height(view, for_width).natural));
    auto state = state_of(view);
    auto font = pa::label_font(view);
    // A single-line label is capped at one line's height: the multiple times the font size if one
    // is set, otherwise the font's own line height. The cap can only lower the measured height.
    if (state && font && (!state->props.paragraph.wraps || state->props.paragraph.lines == 1u)) {
        if (auto m = line_height_multiple(state->props.paragraph))
            height = std::min(height, std::ceil(*m * font->size));
        else
            height = std::min(height, std::ceil(pa::font_metrics(*font).line_height));
    }
    return {width, height};
}

std::optional<zox_spec::LabelSpacing> label_spacing(pa::Widget *view) {
    if (!pa::is_label(view))
        return std::nullopt;
    auto font = pa::label_font(view);
    if (!font)
        return std::nullopt;
    // Spacing scales with the font and is rounded to whole pixels: size 13 gives 4.875 and 8.125,
    // so 5 and 8. A negative leading counts as 0.
    double s = font->size;
    double leading = pa::font_metrics(*font).leading();
    return zox_spec::LabelSpacing{std::round(0.375 * s), std::round(0.625 * s),
                                  std::round(std::max(leading, 0.0))};
}

} // namespace zox_toolkit_appkit::text
