/*
 * Turns plain, styled or Markdown text into a label node and keeps that node current. The setters
 * gather options; build puts the font and the label-wide settings into a shared LabelState, shapes
 * the first text, creates the node and then adds event handlers and bindings that patch it. Text
 * and scale changes go through the same state, which remembers the source text for reshaping and
 * the shown text for cutting out selections. A link on a toolkit without native text links takes
 * another path, where a link-free label is built inside a tap decorator.
 */
#include "zox_pieces/leaves/label.h"

#include "zox_core/nav/nav.h"
#include "zox_core/text/text_measure.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/window_functions.h"

#include "zox_spec/styled/styled_text.h"
#include "zox_spec/support/cap.h"

#include "zox_reactive/effect.h"

#include "zox_process/log/log.h"

#include <cmath>

namespace zox_pieces {

using namespace zox_core;
using zox_spec::Event;
using zox_spec::LabelPatch;
using zox_spec::TextRun;

// "#settings" navigates to "settings", and "#" alone to an empty route. An empty string does not
// count as a route and goes to open_url.
void open_link(const std::string &url) {
    if (!url.empty() && url.front() == '#') {
        nav::navigate(std::string_view(url).substr(1));
        return;
    }
    zox_core::open_url(url);
}

double label_font_scale(double scale, std::optional<double> max_text_scale, double system_scale) {
    double factor = std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
    if (max_text_scale && system_scale > *max_text_scale)
        factor *= *max_text_scale / system_scale;
    return factor;
}

double label_font_scale(const Reactive<double> &scale, std::optional<double> max_text_scale,
                        zox_spec::FontKind style) {
    double value = scale.get();
    // Without a maximum the system scale is not looked up; the 1.0 only fills the argument and has
    // no effect on the result.
    double system = max_text_scale ? text::text_scale_of(style) : 1.0;
    return label_font_scale(value, max_text_scale, system);
}

double label_font_scale_untracked(const Reactive<double> &scale, std::optional<double> max_text_scale,
                                  zox_spec::FontKind style) {
    return zox_reactive::untrack([&] { return label_font_scale(scale, max_text_scale, style); });
}

LabelState::LabelState(zox_spec::FontSpec font, bool markdown, std::optional<std::string> link,
                       std::optional<zox_spec::TextLine> underline,
                       std::optional<zox_spec::TextLine> strikethrough)
    : font_(std::move(font)), markdown_(markdown), link_(std::move(link)), underline_(std::move(underline)),
      strikethrough_(std::move(strikethrough)) {}

bool LabelState::styled() const {
    return markdown_ || label_wide();
}

// In Markdown mode the runs come from the parser and the ones passed in are ignored. The call also
// updates the remembered texts, so it needs mutable access to the state.
LabelState::Shaped LabelState::shape(const std::string &text, std::vector<TextRun> runs) {
    Shaped out;
    if (markdown_) {
        zox_spec::styled::StyledText parsed = zox_spec::styled::StyledText::markdown(text, font_.font);
        out.text = std::move(parsed.text);
        out.runs = std::move(parsed.runs);
    } else {
        out.text = text;
        out.runs = std::move(runs);
    }
    // This check has to come before the gap filling, which walks the runs once and relies on them
    // being in order and inside the text. One bad run drops the whole set, but the text is kept.
    if (std::optional<std::string> problem = zox_spec::styled::runs_are_valid(out.text, out.runs)) {
        zox_process::log::warn("zox_pieces::leaves",
                               "label runs ignored: " + *problem + "; the text renders unstyled");
        out.runs.clear();
    }
    if (label_wide()) {
        std::vector<TextRun> complete;
        // Room for the worst case: a gap before each run and one after the last.
        complete.reserve(out.runs.size() * 2 + 1);
        auto gap = [&](std::uint64_t start, std::uint64_t end) {
            TextRun run;
            run.font = font_;
            run.link = link_;
            run.underline = underline_;
            run.strikethrough = strikethrough_;
            run.start = start;
            run.end = end;
            complete.push_back(std::move(run));
        };
        // Covers the text from start to end. For 10 bytes with one run at 3..5 the result is 0..3,
        // 3..5 and 5..10; with no runs it is a single 0..10, and an empty text gets none.
        std::uint64_t at = 0;
        for (TextRun &run : out.runs) {
            if (run.start > at)
                gap(at, run.start);
            // A run's own link, underline or strikethrough wins; the label's value only fills what
            // is unset.
            if (!run.link)
                run.link = link_;
            if (!run.underline)
                run.underline = underline_;
            if (!run.strikethrough)
                run.strikethrough = strikethrough_;
            at = run.end;
            complete.push_back(std::move(run));
        }
        if (at < out.text.size())
            gap(at, out.text.size());
        out.runs = std::move(complete);
    }
    // The source is kept as given, markup included, because reshaping has to parse it again. The
    // shaped text is kept separately, since selection offsets refer to what is shown.
    last_text_ = text;
    last_shaped_ = out.text;
    return out;
}

Label Label::runs(std::vector<TextRun> runs) && {
    runs_ = std::move(runs);
    return std::move(*this);
}
// Replaces text and runs together, so the byte ranges keep matching the text they were made for.
Label Label::runs_from(BuiltText built) && {
    text_ = TextSource(std::move(built.text));
    runs_ = std::move(built.runs);
    return std::move(*this);
}
// Overwrites what earlier setters chose, and later setters overwrite it in turn. The two flags
// work in one direction: a preset with selectable false leaves an earlier true in place, and the
// same holds for no_wrap.
Label Label::preset(const TextPreset &preset) && {
    font_ = preset.font;
    if (preset.color)
        ink_ = Reactive<zox_spec::Ink>(*preset.color);
    if (preset.spacing) {
        line_spacing_ = Reactive<double>(preset.spacing->first);
        letter_spacing_ = Reactive<double>(preset.spacing->second);
    }
    if (preset.scale)
        scale_ = Reactive<double>(*preset.scale);
    if (preset.alignment)
        alignment_ = *preset.alignment;
    if (preset.selectable)
        selectable_ = true;
    if (preset.no_wrap)
        wraps_ = false;
    return std::move(*this);
}
Label Label::markdown(bool on) && {
    markdown_ = on;
    return std::move(*this);
}
Label Label::font(zox_spec::Font font) && {
    font_ = std::move(font);
    return std::move(*this);
}
Label Label::weight(zox_spec::FontWeight weight) && {
    weight_ = weight;
    return std::move(*this);
}
Label Label::monospace(bool on) && {
    monospace_ = on;
    return std::move(*this);
}
Label Label::ink(Reactive<zox_spec::Ink> ink) && {
    ink_ = std::move(ink);
    return std::move(*this);
}
Label Label::link(std::string url) && {
    link_ = std::move(url);
    return std::move(*this);
}
Label Label::on_link(LinkHandler handler) && {
    link_handler_ = std::move(handler);
    return std::move(*this);
}
Label Label::on_select(SelectionHandler handler) && {
    selection_handler_ = std::move(handler);
    return std::move(*this);
}
Label Label::scale(Reactive<double> scale) && {
    scale_ = std::move(scale);
    return std::move(*this);
}
Label Label::max_text_scale(double max) && {
    max_text_scale_ = max;
    return std::move(*this);
}
Label Label::lines(Reactive<std::optional<std::uint32_t>> lines) && {
    lines_ = std::move(lines);
    return std::move(*this);
}
Label Label::truncation(Reactive<std::uint8_t> mode) && {
    truncation_ = std::move(mode);
    return std::move(*this);
}
Label Label::line_spacing(Reactive<double> spacing) && {
    line_spacing_ = std::move(spacing);
    return std::move(*this);
}
Label Label::letter_spacing(Reactive<double> spacing) && {
    letter_spacing_ = std::move(spacing);
    return std::move(*this);
}
Label Label::alignment(std::uint8_t alignment) && {
    alignment_ = alignment;
    return std::move(*this);
}
Label Label::wraps(bool wraps) && {
    wraps_ = wraps;
    return std::move(*this);
}
Label Label::selectable_text(bool selectable) && {
    selectable_ = selectable;
    return std::move(*this);
}
Label Label::underline(zox_spec::TextLine line) && {
    underline_ = std::move(line);
    return std::move(*this);
}
Label Label::strikethrough(zox_spec::TextLine line) && {
    strikethrough_ = std::move(line);
    return std::move(*this);
}

// Lines, both spacings and truncation are reactive and subscribe the caller; alignment, wrapping
// and selectability are fixed values.
zox_spec::LabelParagraph Label::paragraph_tracked() const {
    zox_spec::LabelParagraph p;
    p.alignment = alignment_;
    p.lines = lines_.get();
    p.line_spacing = line_spacing_.get();
    p.letter_spacing = letter_spacing_.get();
    p.truncation = truncation_.get();
    p.wraps = wraps_;
    p.selectable = selectable_;
    return p;
}

zox_spec::LabelParagraph Label::paragraph_untracked() const {
    return zox_reactive::untrack([&] { return paragraph_tracked(); });
}

// Names the same four reactive inputs that paragraph_tracked reads. A new reactive input has to be
// added there, here and in the paragraph binding in build, or its changes will not reach the node.
bool Label::paragraph_dynamic() const {
    return lines_.is_dynamic() || truncation_.is_dynamic() || line_spacing_.is_dynamic() ||
           letter_spacing_.is_dynamic();
}

RNode Label::build_composed_link(BuildCx cx) && {
    std::string url = std::move(*link_);
    // The link must be cleared before the label is decorated: the inner label goes through build
    // again and would otherwise return to this method without end. Moving the string out alone
    // leaves the optional engaged.
    link_.reset();
    if (!ink_)
        ink_ = Reactive<zox_spec::Ink>(zox_spec::Ink::system(zox_spec::SystemColor::Link));
    LinkHandler handler = link_handler_;
    return decorate(std::move(*this))
        .on_tap([handler, url] {
            if (handler)
                handler(url);
            else
                open_link(url);
        })
        .a11y([](A11yBuilder b) { return std::move(b).role(zox_spec::RoleKind::Button); })
        .build(cx);
}

namespace {
// UTF-8 continuation bytes have 10 as their top two bits. In "é", bytes C3 A9, offset 1 falls on
// A9 and is refused, while offsets 0 and 2 pass. The end of the text counts as a boundary.
bool on_char_boundary(const std::string &text, std::size_t at) {
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}
void patch_label(RNode node, LabelPatch patch, bool relayout) {
    with_tree([&](TreeOps &tree) { tree.patch(node, std::any(std::move(patch)), relayout); });
}
} // namespace

RNode Label::build(BuildCx cx) && {
    if (link_ && capability(zox_spec::cap_ordinal(zox_spec::Cap::TextLinks)) != zox_spec::Support::Native)
        return std::move(*this).build_composed_link(cx);

    double scale = label_font_scale_untracked(scale_, max_text_scale_, font_.kind);
    std::optional<zox_spec::Ink> ink = ink_ ? std::optional(ink_->get_untracked()) : std::nullopt;
    zox_spec::FontSpec font_spec;
    font_spec.font = font_;
    font_spec.scale = scale;
    font_spec.weight = weight_;
    font_spec.monospace = monospace_;
    // Shared by the handlers and bindings below, which keep it alive after this piece is gone.
    auto state = std::make_shared<zox_process::BorrowCell<LabelState>>(
        LabelState(font_spec, markdown_, link_, underline_, strikethrough_));
    std::string text = text_.initial();
    // The runs are used up here. Later texts are shaped with an empty list, because the byte
    // ranges belong to the first text only.
    LabelState::Shaped shaped =
        state->with_mut([&](LabelState &s) { return s.shape(text, std::move(runs_)); });
    zox_spec::LabelParagraph paragraph = paragraph_untracked();

    // Has to look at the shaped runs before they are moved into the props below. Markdown links
    // are found here too, as they exist only after shaping.
    bool links = link_handler_ || link_;
    for (const TextRun &run : shaped.runs)
        links = links || run.link.has_value();
    RNode node = cx.leaf(
        "zox.label", zox_spec::LabelProps{shaped.text, std::move(shaped.runs), font_spec, paragraph, ink});

    if (links) {
        cx.on(node, [handler = link_handler_, own = link_](const Event &e) {
            auto open = [&](const std::string &url) {
                if (handler)
                    handler(url);
                else
                    open_link(url);
            };
            // A Link event brings its own URL, while a tap on the label uses the label-wide link
            // if there is one. Either way a custom handler replaces open_link.
            if (const auto *link = e.get_if<Event::Link>())
                open(link->url);
            else if (e.is<Event::TapAt>() && own)
                open(*own);
        });
    }
    if (selection_handler_) {
        with_tree([&](TreeOps &tree) { tree.set_node_selectable(node, true); });
        cx.on(node, [handler = selection_handler_, state](const Event &e) {
            const auto *sel = e.get_if<Event::TextSelected>();
            if (!sel)
                return;
            // The text is copied out so that the handler runs outside the access to the state.
            // Offsets past the end are clamped: 2..50 on a 10-byte text becomes 2..10.
            std::string shown = state->with([](const LabelState &s) { return s.last_shaped(); });
            std::size_t start = std::min(sel->start, shown.size());
            std::size_t end = std::min(sel->end, shown.size());
            // A reversed range, or one that would split a character, is reported as an empty
            // selection at 0, 0.
            if (end < start || !on_char_boundary(shown, start) || !on_char_boundary(shown, end)) {
                handler(std::string(), 0, 0);
                return;
            }
            handler(shown.substr(start, end - start), start, end);
        });
    }

    text_.bind_to(node, [state](RNode n, std::string next) {
        LabelState::Shaped again = state->with_mut([&](LabelState &s) { return s.shape(next, {}); });
        patch_label(n, {LabelPatch::Text{std::move(again.text), std::move(again.runs)}}, true);
    });
    // With a maximum the binding is needed even for a fixed scale, because the system's text size
    // can change the result.
    if (scale_.is_dynamic() || max_text_scale_) {
        zox_reactive::bind_seeded(
            scale,
            [scale = scale_, max = max_text_scale_, kind = font_.kind] {
                return label_font_scale(scale, max, kind);
            },
            [state, node](const double &next) {
                // The new scale is stored before any reshaping, so that runs made from the state's
                // font pick it up.
                zox_spec::FontSpec font = state->with_mut([&](LabelState &s) {
                    s.set_scale(next);
                    return s.font();
                });
                patch_label(node, {LabelPatch::Font{font}}, true);
                bool wide = state->with([](const LabelState &s) { return s.label_wide(); });
                // Runs that fill gaps carry their own copy of the font, scale included. Patching
                // the node's font would leave them at the old size, so the text is shaped and sent
                // again.
                if (wide) {
                    LabelState::Shaped again = state->with_mut(
                        [&](LabelState &s) { return s.shape(std::string(s.last_text()), {}); });
                    patch_label(node, {LabelPatch::Text{std::move(again.text), std::move(again.runs)}}, true);
                }
            });
    }
    if (paragraph_dynamic()) {
        zox_reactive::bind_seeded(
            paragraph,
            [lines = lines_, truncation = truncation_, line_spacing = line_spacing_,
             letter_spacing = letter_spacing_, base = paragraph] {
                // Starts from the paragraph computed at build for the fixed fields, then reads all
                // four reactive inputs, so a change in one sends a complete paragraph.
                zox_spec::LabelParagraph p = base;
                p.lines = lines.get();
                p.truncation = truncation.get();
                p.line_spacing = line_spacing.get();
                p.letter_spacing = letter_spacing.get();
                return p;
            },
            [node](const zox_spec::LabelParagraph &p) {
                patch_label(node, {LabelPatch::Paragraph{p}}, true);
            });
    }
    // A new ink leaves the text's size alone, so it is patched without relayout. A label with no
    // ink set gets no binding.
    if (ink_ && ink_->is_dynamic()) {
        zox_reactive::bind_seeded(
            *ink, [source = *ink_] { return source.get(); },
            [node](const zox_spec::Ink &i) { patch_label(node, {LabelPatch::Ink{i}}, false); });
    }
    return node;
}

} // namespace zox_pieces
