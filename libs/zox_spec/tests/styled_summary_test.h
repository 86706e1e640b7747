/*
 * Turns a styled text into one line that a test can compare with a literal: the runs in order,
 * then " | " and the paragraphs. A property at its default is left out, so unstyled text gives an
 * empty string. The properties come in a fixed order, which expected strings have to follow.
 */
#pragma once
// A short text of a styled text's runs and paragraphs, for codec test tables:
// "0-1 b i link=x fg=#ff0000 | 0-2 center bullet".
#include "zox_spec/services/styled_codec/codec_text.h"
#include "zox_spec/services/styled_codec/number_text.h"
#include "zox_spec/styled/styled_text.h"

#include <string>

namespace zox_spec::styled::testing {

// Inline because a header can be included in several source files. Only offsets are printed, not
// the words, so tests compare the text separately.
inline std::string summary(const StyledText &s) {
    std::string out;
    for (const TextRun &r : s.runs) {
        if (!out.empty())
            out += "; ";
        out += std::to_string(r.start) + "-" + std::to_string(r.end);
        // Prints the number of the enum value, so renumbering FontWeight would change the expected
        // strings; the underline style below works the same way.
        if (r.font.weight)
            out += " w" + std::to_string(static_cast<int>(*r.font.weight));
        if (r.font.italic)
            out += " i";
        if (r.underline)
            out += " u" + std::to_string(static_cast<int>(r.underline->style));
        if (r.strikethrough)
            out += " s";
        if (r.font.monospace)
            out += " code";
        if (r.font.scale != 1.0)
            out += " scale=" + shortest_decimal(r.font.scale);
        // A size is shown only for a system font; a run in another kind of font prints none, even
        // if its size differs.
        if (r.font.font.kind == FontKind::System)
            out += " size=" + shortest_decimal(r.font.font.size);
        if (r.link)
            out += " link=" + *r.link;
        if (r.foreground)
            out += " fg=" + styled_codec::hex_color_rounded(r.foreground->resolved());
        if (r.background)
            out += " bg=" + styled_codec::hex_color_rounded(r.background->resolved());
    }
    // Collected separately, so the " | " appears only when there are paragraphs. Without runs the
    // result then starts with it.
    std::string paragraphs;
    for (const ParagraphRun &p : s.paragraphs) {
        if (!paragraphs.empty())
            paragraphs += "; ";
        paragraphs += std::to_string(p.start) + "-" + std::to_string(p.end);
        const ParagraphStyle &st = p.style;
        // Indexed by the enum value, so the names must keep the order of ParagraphAlign, and a new
        // value needs an entry here.
        static const char *aligns[] = {"start", "center", "end", "justify"};
        if (st.alignment != ParagraphAlign::Start)
            paragraphs += std::string(" ") + aligns[static_cast<int>(st.alignment)];
        if (st.list.kind == ListMarker::Kind::Bullet)
            paragraphs += " bullet";
        if (st.list.kind == ListMarker::Kind::Ordered)
            paragraphs += " ordered" + std::to_string(st.list.number);
        if (st.level)
            paragraphs += " level" + std::to_string(st.level);
        if (st.indent != 0)
            paragraphs += " indent" + shortest_decimal(st.indent);
        if (st.space_before != 0)
            paragraphs += " sb" + shortest_decimal(st.space_before);
        if (st.space_after != 0)
            paragraphs += " sa" + shortest_decimal(st.space_after);
    }
    if (!paragraphs.empty())
        out += " | " + paragraphs;
    return out;
}

} // namespace zox_spec::styled::testing
