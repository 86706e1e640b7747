#pragma once
// The Label piece: plain, styled or Markdown text in one "zox.label" node the
// toolkit draws. Its text, font scale, paragraph and ink follow reactive inputs
// through bindings on a shared LabelState; a link on a toolkit without native
// text links composes the label from a plain one and a tap.
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/leaves/text_builder.h"
#include "zox_pieces/sources/reactive.h"
#include "zox_pieces/sources/text_source.h"

#include "zox_spec/font/text_run.h"
#include "zox_spec/props/node_patches.h"

#include "zox_process/core/borrow_cell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zox_pieces {

using LinkHandler = std::function<void(const std::string &)>;
// The selected text and its start and end byte offsets.
using SelectionHandler = std::function<void(const std::string &, std::size_t, std::size_t)>;

// A link beginning with "#" is a route inside the application (the rest goes to
// navigation); any other link opens as a URL.
void open_link(const std::string &url);

// The scale a label applies to its font: the input when a finite number above
// zero, else 1; with a maximum below the system's text scale, multiplied by
// maximum ÷ system scale.
double label_font_scale(double scale, std::optional<double> max_text_scale, double system_scale);
// The same with the toolkit's text scale for the font's style; subscribes the
// caller to text-size changes.
double label_font_scale(const Reactive<double> &scale, std::optional<double> max_text_scale,
                        zox_spec::FontKind style);
double label_font_scale_untracked(const Reactive<double> &scale, std::optional<double> max_text_scale,
                                  zox_spec::FontKind style);

// What a built label shapes its texts with.
class LabelState {
public:
    struct Shaped {
        std::string text;
        std::vector<zox_spec::TextRun> runs;
    };
    LabelState(zox_spec::FontSpec font, bool markdown, std::optional<std::string> link,
               std::optional<zox_spec::TextLine> underline, std::optional<zox_spec::TextLine> strikethrough);

    // Markdown parsed when asked; invalid runs dropped with a warning; label-wide
    // link and lines spread over every byte. Remembers the text and the result.
    Shaped shape(const std::string &text, std::vector<zox_spec::TextRun> runs);
    // Whether patches carry runs (Markdown, or a label-wide link or line).
    bool styled() const;
    bool label_wide() const { return link_ || underline_ || strikethrough_; }
    const zox_spec::FontSpec &font() const { return font_; }
    void set_scale(double scale) { font_.scale = scale; }
    const std::string &last_text() const { return last_text_; }
    const std::string &last_shaped() const { return last_shaped_; }

private:
    zox_spec::FontSpec font_;
    bool markdown_ = false;
    std::optional<std::string> link_;
    std::optional<zox_spec::TextLine> underline_;
    std::optional<zox_spec::TextLine> strikethrough_;
    std::string last_text_;
    std::string last_shaped_;
};

// A named look for labels: its font always applies; the rest only where given.
struct TextPreset {
    zox_spec::Font font;
    std::optional<zox_spec::Ink> color;
    std::optional<std::pair<double, double>> spacing; // line, letter
    std::optional<double> scale;
    std::optional<std::uint8_t> alignment;
    bool selectable = false; // sets selectable text
    bool no_wrap = false;    // clears wrapping
};

class Label : public Decoratable<Label> {
public:
    explicit Label(TextSource text) : text_(std::move(text)) {}

    // Replaces the runs (byte ranges of the first text only).
    Label runs(std::vector<zox_spec::TextRun> runs) &&;
    Label runs_from(BuiltText built) &&;
    Label preset(const TextPreset &preset) &&;
    Label markdown(bool on = true) &&;
    Label font(zox_spec::Font font) &&;
    Label weight(zox_spec::FontWeight weight) &&;
    Label monospace(bool on = true) &&;
    Label ink(Reactive<zox_spec::Ink> ink) &&;
    Label link(std::string url) &&;
    Label on_link(LinkHandler handler) &&;
    Label on_select(SelectionHandler handler) &&;
    Label scale(Reactive<double> scale) &&;
    Label max_text_scale(double max) &&;
    Label lines(Reactive<std::optional<std::uint32_t>> lines) &&;
    Label truncation(Reactive<std::uint8_t> mode) &&;
    Label line_spacing(Reactive<double> spacing) &&;
    Label letter_spacing(Reactive<double> spacing) &&;
    Label alignment(std::uint8_t alignment) &&;
    Label wraps(bool wraps) &&;
    Label selectable_text(bool selectable) &&;
    Label underline(zox_spec::TextLine line = {}) &&;
    Label strikethrough(zox_spec::TextLine line = {}) &&;

    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    zox_spec::LabelParagraph paragraph_untracked() const;
    zox_spec::LabelParagraph paragraph_tracked() const;
    bool paragraph_dynamic() const;
    zox_core::RNode build_composed_link(zox_core::BuildCx cx) &&;

    TextSource text_;
    std::vector<zox_spec::TextRun> runs_;
    bool markdown_ = false;
    zox_spec::Font font_;
    std::optional<zox_spec::FontWeight> weight_;
    bool monospace_ = false;
    std::optional<Reactive<zox_spec::Ink>> ink_;
    std::optional<std::string> link_;
    LinkHandler link_handler_;
    SelectionHandler selection_handler_;
    Reactive<double> scale_ = Reactive<double>(1.0);
    std::optional<double> max_text_scale_;
    Reactive<std::optional<std::uint32_t>> lines_ =
        Reactive<std::optional<std::uint32_t>>::constant(std::nullopt);
    Reactive<std::uint8_t> truncation_ = Reactive<std::uint8_t>::constant(0);
    Reactive<double> line_spacing_ = Reactive<double>(0.0);
    Reactive<double> letter_spacing_ = Reactive<double>(0.0);
    std::uint8_t alignment_ = 0;
    bool wraps_ = true;
    bool selectable_ = false;
    std::optional<zox_spec::TextLine> underline_;
    std::optional<zox_spec::TextLine> strikethrough_;
};

inline Label label(TextSource text) {
    return Label(std::move(text));
}

} // namespace zox_pieces
