#pragma once
// Text of our AppKit stand-in: fonts by family, absolute pixel size (one point
// is one logical pixel), weight and OpenType features; labels with attribute
// runs, links and line settings; font metrics.
#include "platform/appkit/flipped.h"
#include "platform/appkit/widget.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::appkit {

struct FontDesc {
    std::string family; // empty: the system font
    double size = 13;   // logical pixels
    int weight = 400;   // CSS 100..900
    bool italic = false;
    bool monospace = false;
    std::string features; // "smcp 1, onum 1, tnum 1"
    friend bool operator==(const FontDesc &, const FontDesc &) = default;
};

// Whether the font map lists the family (fontconfig would otherwise substitute silently).
bool font_family_installed(std::string_view family);
// Every installed family with the names of its faces.
std::vector<std::pair<std::string, std::vector<std::string>>> font_families();

struct FontMetrics {
    double ascent = 0, descent = 0; // both positive
    double line_height = 0;         // the font's own line distance
    double cap_height = 0;
    double leading() const { return line_height - ascent - descent; }
};
FontMetrics font_metrics(const FontDesc &font);

enum class Underline { Single, Double, Error };

// Byte ranges of the label's text.
struct TextSpan {
    std::size_t start = 0, end = 0;
    std::optional<FontDesc> font;
    std::optional<Rgba> foreground, background;
    std::optional<Underline> underline;
    std::optional<Rgba> underline_color;
    bool strikethrough = false;
    std::optional<Rgba> strikethrough_color;
    std::optional<std::string> link;
    friend bool operator==(const TextSpan &, const TextSpan &) = default;
};

struct LabelLook {
    FontDesc font;
    std::optional<Rgba> color;
    double letter_spacing = 0; // logical pixels
    double line_height = 0;    // logical pixels per line; 0 the font's own
    std::vector<TextSpan> spans;

    // The same attributes over the whole text, for looks without spans.
    bool same_whole_text_look(const LabelLook &o) const {
        return spans.empty() && o.spans.empty() && font == o.font && color == o.color &&
               letter_spacing == o.letter_spacing && line_height == o.line_height;
    }
    friend bool operator==(const LabelLook &, const LabelLook &) = default;
};

enum class Ellipsis { None, Start, Middle, End };

Widget *label_new();
bool is_label(Widget *w);
// Text and its look together; spans with links become the label's links.
void label_set_content(Widget *label, std::string_view text, const LabelLook &look);
// Only the text, keeping the attributes set last: for looks without spans,
// whose attributes cover the whole text whatever its length.
void label_set_text(Widget *label, std::string_view text);
std::string label_text(Widget *label);
// 0 lines: no limit.
void label_set_lines(Widget *label, int lines, bool wraps, Ellipsis ellipsis);
// xalign 0 left, 0.5 centre, 1 right (already mirrored by the caller); justify fills lines.
void label_set_alignment(Widget *label, float xalign, bool justify);
void label_set_rtl(Widget *label, bool rtl);
// Where the text sits as drawn: 0 left, 0.5 centre, 1 right.
float label_shown_xalign(Widget *label);
void label_set_selectable(Widget *label, bool selectable);
bool label_selectable(Widget *label);
// The selection as character offsets, when one is shown.
std::optional<std::pair<int, int>> label_selection(Widget *label);
void label_select(Widget *label, int start, int end);
// The caret's character offset.
int label_cursor(Widget *label);
// Calls back after each pointer or key release on the label, when a selection
// may have changed: GTK 4.8 notifies neither cursor-position nor
// selection-bound when the selection moves.
void label_on_selection_change(Widget *label, std::function<void()> handler);
// What a release on the label does, for tests that select programmatically.
void label_selection_settled(Widget *label);
// The font of the label's text (its look's font).
std::optional<FontDesc> label_font(Widget *label);
// What the label draws, for checks: its attribute list as Pango serialises it.
std::string label_attributes(Widget *label);
// The first baseline from the top for that width, from GTK's measurement.
std::optional<int> label_baseline(Widget *label, int width);

// The metrics of the font a widget's text is drawn in (its style's font).
FontMetrics widget_font_metrics(Widget *w);
double widget_font_size(Widget *w);

// Escapes markup and wraps the spans with links in <a href>.
std::string markup_with_links(std::string_view text, const std::vector<TextSpan> &spans);

} // namespace platform::appkit
