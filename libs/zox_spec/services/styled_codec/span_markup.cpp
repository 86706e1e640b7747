/*
 * Turns a text and its style runs into inline markup, walking the runs in order and copying the
 * text between them as escaped plain text. Each accepted run is wrapped from the outside in: link,
 * span, then the short tags. One flag picks the form, and it decides what the span carries and
 * what is left to the short tags, so the span test, the two span writers and the tag choices in
 * the main loop have to change together.
 */
#include "zox_spec/services/styled_codec/span_markup.h"

#include "zox_spec/services/styled_codec/codec_text.h"
#include "zox_spec/services/styled_codec/number_text.h"

#include <cmath>

namespace zox_spec::styled {
namespace {

// True at the end of the text or on a byte that doesn't continue a UTF-8 sequence. In "é" (C3 A9)
// position 1 fails, as A9 & C0 is 80, while 0 and 2 pass.
bool is_boundary(std::string_view text, std::uint64_t pos) {
    return pos == text.size() ||
           (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80);
}

// A line beyond the plain single line of the text colour needs the span to say so.
bool is_fancy(const std::optional<TextLine> &line) {
    return line && (line->color || line->style != LineStyle::Single);
}

std::string color_text(const Ink &ink) {
    return styled_codec::hex_color_truncated(ink.resolved());
}

void attribute(std::string &out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

// Dotted has no name of its own here and is written as "single".
std::string_view underline_name(LineStyle style) {
    switch (style) {
    case LineStyle::Double:
        return "double";
    case LineStyle::Error:
        return "error";
    case LineStyle::Single:
    case LineStyle::Dotted:
        break;
    }
    return "single";
}

void open_attribute_span(const TextRun &run, double base_size, std::string &out) {
    out += "<span";
    if (run.foreground)
        attribute(out, "foreground", color_text(*run.foreground));
    if (run.background)
        attribute(out, "background", color_text(*run.background));
    if (run.font.monospace)
        attribute(out, "font_family", "monospace");
    // Pango counts size in 1024ths of a point, so 13.5 points becomes 13824.
    if (run.font.scale != 1.0)
        attribute(out, "size", shortest_decimal(std::round(run.font.point_size(base_size) * 1024.0)));
    const auto tags = run.font.feature_tags();
    if (!tags.empty()) {
        std::string joined;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            if (i > 0)
                joined += ", ";
            joined += tags[i];
        }
        attribute(out, "font_features", joined);
    }
    if (is_fancy(run.underline)) {
        attribute(out, "underline", underline_name(run.underline->style));
        if (run.underline->color)
            attribute(out, "underline_color", color_text(*run.underline->color));
    }
    // Only on or off and the colour are written; the line's style is lost.
    if (is_fancy(run.strikethrough)) {
        attribute(out, "strikethrough", "true");
        if (run.strikethrough->color)
            attribute(out, "strikethrough_color", color_text(*run.strikethrough->color));
    }
    out += '>';
}

void open_html_span(const TextRun &run, double base_size, std::string &out) {
    out += "<span style=\"";
    if (run.foreground)
        out += "color:" + color_text(*run.foreground) + ";";
    if (run.background)
        out += "background-color:" + color_text(*run.background) + ";";
    if (run.font.scale != 1.0)
        out += "font-size:" + shortest_decimal(run.font.point_size(base_size)) + "pt;";
    if (run.font.small_caps)
        out += "font-variant:small-caps;";
    // One CSS property colours both lines, so the underline's colour wins when both have one.
    if (run.underline && run.underline->color)
        out += "text-decoration-color:" + color_text(*run.underline->color) + ";";
    else if (run.strikethrough && run.strikethrough->color)
        out += "text-decoration-color:" + color_text(*run.strikethrough->color) + ";";
    out += "\">";
}

} // namespace

void escape_markup_in(std::string_view text, std::string &out, bool html) {
    styled_codec::escape_markup(text, out, {.apostrophe = true, .line_break = html});
}

bool needs_span(const TextRun &run, bool html) {
    if (run.foreground || run.background || run.font.scale != 1.0 || !run.font.feature_tags().empty() ||
        is_fancy(run.underline) || is_fancy(run.strikethrough))
        return true;
    // Monospace alone needs a span only in the attribute form; HTML uses the code element instead.
    return html ? false : run.font.monospace;
}

std::string runs_to_markup(std::string_view text, const std::vector<TextRun> &runs, bool html,
                           double base_size) {
    std::string out;
    out.reserve(text.size() + 24 * runs.size());
    if (runs.empty()) {
        escape_markup_in(text, out, html);
        return out;
    }
    // End of the last run written. Runs must come sorted and disjoint, because this one position
    // is all that tells which text is already out.
    std::uint64_t p = 0;
    for (const TextRun &run : runs) {
        // A skipped run leaves p alone, so its text still comes out unstyled with the next gap or
        // the tail.
        if (run.start > run.end || run.end > text.size() || !is_boundary(text, run.start) ||
            !is_boundary(text, run.end))
            continue;
        if (p < run.start)
            escape_markup_in(text.substr(p, run.start - p), out, html);
        if (run.link) {
            out += "<a href=\"";
            // The link sits inside an attribute value, so a line feed must not become a br element
            // even in HTML.
            escape_markup_in(*run.link, out, false);
            out += "\">";
        }
        const bool span = needs_span(run, html);
        if (span) {
            if (html)
                open_html_span(run, base_size, out);
            else
                open_attribute_span(run, base_size, out);
        }
        const bool code = html && run.font.monospace;
        const bool bold = styled_codec::is_bold(run.font);
        const bool italic = run.font.italic;
        // In the attribute form a coloured or non-single line is already in the span, so the short
        // tag would repeat it. The HTML span holds at most the line's colour, so there the tag is
        // always needed to draw the line.
        const bool underline = run.underline && (html || !is_fancy(run.underline));
        const bool strike = run.strikethrough && (html || !is_fancy(run.strikethrough));
        if (code)
            out += "<code>";
        if (bold)
            out += "<b>";
        if (italic)
            out += "<i>";
        if (underline)
            out += "<u>";
        if (strike)
            out += "<s>";
        escape_markup_in(text.substr(run.start, run.end - run.start), out, html);
        // Closes in the reverse of the opening order to keep the elements nested.
        if (strike)
            out += "</s>";
        if (underline)
            out += "</u>";
        if (italic)
            out += "</i>";
        if (bold)
            out += "</b>";
        if (code)
            out += "</code>";
        if (span)
            out += "</span>";
        if (run.link)
            out += "</a>";
        p = run.end;
    }
    if (p < text.size() && is_boundary(text, p))
        escape_markup_in(text.substr(p), out, html);
    return out;
}

} // namespace zox_spec::styled
