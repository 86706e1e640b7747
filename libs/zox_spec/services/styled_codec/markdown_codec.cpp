#include "zox_spec/services/styled_codec/markdown_codec.h"

#include "zox_spec/services/markdown/inline_parser.h"
#include "zox_spec/services/styled_codec/codec_text.h"
#include "zox_spec/services/styled_codec/line_style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zox_spec::styled_codec {

using styled::ListMarker;
using styled::ParagraphRun;
using styled::ParagraphStyle;
using styled::StyledText;

namespace {

constexpr double kQuoteIndent = 24.0;
constexpr double kMaxQuoteMarkers = 255;
constexpr std::array<double, 6> kHeadingScale = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};

// "#" to "######" and a space at the very start: the level and where the text begins.
int heading_level(std::string_view line) {
    std::size_t hashes = 0;
    while (hashes < line.size() && hashes < 7 && line[hashes] == '#')
        ++hashes;
    if (hashes == 0 || hashes > 6 || hashes >= line.size() || line[hashes] != ' ')
        return 0;
    return static_cast<int>(hashes);
}

// One to nine digits and ". ": the marker's length, else 0.
std::size_t numbered_marker(std::string_view line) {
    std::size_t digits = 0;
    while (digits < line.size() && digits < 10 && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 9 || line.substr(digits, 2) != ". ")
        return 0;
    return digits + 2;
}

// Every run scaled and bold, and the stretches between runs filled with the
// same, so the whole heading line is set as one.
std::vector<TextRun> heading_runs(std::vector<TextRun> runs, std::size_t length, double scale,
                                  const Font &font) {
    std::vector<TextRun> out;
    out.reserve(runs.size() * 2 + 1);
    auto fill = [&](std::uint64_t from, std::uint64_t to) {
        if (from >= to)
            return;
        TextRun run;
        run.font.font = font;
        run.font.scale = scale;
        run.font.weight = FontWeight::Bold;
        run.start = from;
        run.end = to;
        out.push_back(std::move(run));
    };
    std::uint64_t covered = 0;
    for (TextRun &run : runs) {
        fill(covered, run.start);
        run.font.scale = scale;
        if (!run.font.weight)
            run.font.weight = FontWeight::Bold;
        covered = std::max(covered, run.end);
        out.push_back(std::move(run));
    }
    fill(covered, length);
    return out;
}

bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-6;
}

int heading_of_scale(double scale) {
    if (near(scale, 1.0))
        return 0;
    static constexpr std::array<std::pair<double, int>, 5> kLevels = {
        {{2.0, 1}, {1.5, 2}, {1.17, 3}, {0.83, 5}, {0.67, 6}}};
    for (const auto &[s, level] : kLevels)
        if (near(scale, s))
            return level;
    return 0;
}

void escape_text(std::string_view text, std::string &out) {
    for (char c : text) {
        switch (c) {
        case '*':
        case '[':
        case ']':
        case '_':
        case '`':
        case '~':
        case '\\':
            out += '\\';
            break;
        default:
            break;
        }
        out += c;
    }
}

bool is_span_delimiter(char c) {
    return c == '*' || c == '_' || c == '`' || c == '~';
}

// A bracket or a backslash would end or break the label, so those are
// escaped. Emphasis characters are kept as they are for now; where each one
// stands is noted in `delimiters` for `escape_open_delimiters`.
void escape_link_text(std::string_view text, std::string &out, std::vector<std::size_t> &delimiters) {
    for (char c : text) {
        if (c == '[' || c == ']' || c == '\\')
            out += '\\';
        if (is_span_delimiter(c))
            delimiters.push_back(out.size());
        out += c;
    }
}

// An emphasis character of link text opens a span when the same character
// follows later on the line (in a marker, a link text or an address), and
// that span would run past the label and undo the link: those are escaped.
// Without a later one the character is read as text.
void escape_open_delimiters(std::string &line, const std::vector<std::size_t> &delimiters) {
    if (delimiters.empty())
        return;
    const auto last = [&](char c) { return line.rfind(c); };
    const std::array<std::size_t, 4> last_of = {last('*'), last('_'), last('`'), last('~')};
    const auto later = [&](std::size_t at) {
        const char c = line[at];
        const std::size_t k = c == '*' ? 0 : c == '_' ? 1 : c == '`' ? 2 : 3;
        return last_of[k] > at;
    };
    std::string out;
    out.reserve(line.size() + delimiters.size());
    std::size_t copied = 0;
    for (std::size_t at : delimiters) {
        if (!later(at))
            continue;
        out.append(line, copied, at - copied);
        out += '\\';
        copied = at;
    }
    out.append(line, copied);
    line = std::move(out);
}

// The target runs to the first ")" and loses white space at its ends, and a
// line feed would end the paragraph: those bytes are written percent-encoded,
// the standard form of such characters in an address.
void escape_link_target(std::string_view link, std::string &out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : link) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == ')') {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0x0F];
        } else {
            out += c;
        }
    }
}

struct Piece {
    std::string_view text;
    RunStyle style;
};

// `line_start`: nothing but spaces stands before the piece where the reader
// looks for a list marker.
void write_piece(const Piece &piece, bool heading, bool line_start, std::string &out,
                 std::vector<std::size_t> &delimiters) {
    const RunStyle &s = piece.style;
    std::string open;
    if (is_bold(s.font) && !heading)
        open += "**";
    if (s.font.italic)
        open += "*";
    if (s.strikethrough)
        open += "~~";
    if (s.font.monospace)
        open += "`";
    // "*" and a space there would read as a bullet; "_" marks the same span.
    if (line_start && !s.link && open == "*" && piece.text.front() == ' ')
        open = "_";
    const std::string close(open.rbegin(), open.rend());
    if (s.link) {
        out += '[';
        out += open;
        escape_link_text(piece.text, out, delimiters);
        out += close;
        out += "](";
        escape_link_target(*s.link, out);
        out += ')';
        return;
    }
    out += open;
    escape_text(piece.text, out);
    out += close;
}

// Plain text where a line's text begins must not read as a block marker:
// a backslash before the marker's punctuation keeps it text ("1\. ", "\- ",
// "\> ", "\# "). `at_line_start`: the content follows the quote markers
// directly, where a quote marker or a heading would be read; list markers are
// read after any spaces. A "*" there is already escaped or marks a span.
void protect_line_start(std::string &content, bool at_line_start) {
    if (at_line_start && content.starts_with('>')) {
        content.insert(0, 1, '\\');
        return;
    }
    const std::size_t spaces = content.find_first_not_of(' ');
    if (spaces == std::string::npos)
        return;
    const std::string_view after = std::string_view(content).substr(spaces);
    if (after.starts_with("- ")) {
        content.insert(spaces, 1, '\\');
    } else if (std::size_t marker = numbered_marker(after)) {
        content.insert(spaces + marker - 2, 1, '\\'); // before the dot
    } else if (at_line_start && heading_level(content) != 0) {
        content.insert(0, 1, '\\');
    }
}

} // namespace

StyledText markdown_to_styled(std::string_view markdown, const BaseFont &base) {
    StyledText out;
    out.text.reserve(markdown.size());
    bool previous_numbered = false;
    std::uint32_t previous_number = 0;
    std::size_t start = 0;
    while (start < markdown.size()) {
        std::size_t feed = markdown.find('\n', start);
        std::size_t end = feed == std::string_view::npos ? markdown.size() : feed;
        std::string_view line = markdown.substr(start, end - start);
        if (feed != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = feed == std::string_view::npos ? markdown.size() : feed + 1;

        double indent = 0.0;
        while (!line.empty() && line.front() == '>') {
            indent += kQuoteIndent;
            line.remove_prefix(1);
            if (!line.empty() && line.front() == ' ')
                line.remove_prefix(1);
        }
        std::size_t spaces = 0;
        while (spaces < line.size() && line[spaces] == ' ')
            ++spaces;
        std::string_view after = line.substr(spaces);

        ParagraphStyle para;
        para.indent = indent;
        std::string_view text = line;
        int heading = 0;
        bool numbered = false;
        if (after.starts_with("- ") || after.starts_with("* ")) {
            para.list = ListMarker::bullet();
            text = after.substr(2);
        } else if (std::size_t marker = numbered_marker(after)) {
            numbered = true;
            previous_number = previous_numbered ? previous_number + 1 : 1;
            para.list = ListMarker::ordered(previous_number);
            text = after.substr(marker);
        } else if ((heading = heading_level(line)) != 0) {
            text = line.substr(static_cast<std::size_t>(heading) + 1);
        }
        if (!para.list.is_none())
            para.level = static_cast<std::uint8_t>(std::min<std::size_t>(spaces / 2, 255));
        previous_numbered = numbered;

        markdown::InlineText parsed = markdown::parse(text, base.font);
        if (heading != 0)
            parsed.runs = heading_runs(std::move(parsed.runs), parsed.text.size(),
                                       kHeadingScale[static_cast<std::size_t>(heading - 1)], base.font);
        const std::uint64_t offset = out.text.size();
        for (TextRun &run : parsed.runs) {
            run.start += offset;
            run.end += offset;
            out.runs.push_back(std::move(run));
        }
        out.text += parsed.text;
        out.text += '\n';
        if (!para.list.is_none() || para.level > 0 || para.indent > 0)
            out.paragraphs.push_back(ParagraphRun{offset, out.text.size(), para});
    }
    finish_reading(out, base.font, markdown.empty() || markdown.back() != '\n');
    return out;
}

std::string styled_to_markdown(const StyledText &styled, const BaseFont &base) {
    std::string out;
    std::vector<Piece> pieces;
    std::string content;
    std::vector<std::size_t> delimiters;
    for_each_line(styled, base.font, [&](const Line &line, auto &&line_pieces) {
        const ParagraphStyle &p = line.style;
        pieces.clear();
        line_pieces([&](std::string_view text, const RunStyle &style) { pieces.push_back({text, style}); });

        // The line is a heading when its whole content has one heading scale.
        int heading = 0;
        if (line.content_end > line.start && !pieces.empty()) {
            double scale = pieces.front().style.font.scale;
            bool same = std::all_of(pieces.begin(), pieces.end(),
                                    [&](const Piece &piece) { return piece.style.font.scale == scale; });
            heading = same ? heading_of_scale(scale) : 0;
        }

        // Capped like the depths of the block parser, so an absurd indent
        // cannot make an absurd line.
        const double quotes = std::min(std::round(p.indent / kQuoteIndent), kMaxQuoteMarkers);
        for (double q = 0; q < quotes; ++q)
            out += "> ";
        out.append(2 * static_cast<std::size_t>(p.level), ' ');
        if (p.list.kind == ListMarker::Kind::Bullet)
            out += "- ";
        else if (p.list.kind == ListMarker::Kind::Ordered)
            out += std::to_string(p.list.number) + ". ";
        if (heading != 0) {
            out.append(static_cast<std::size_t>(heading), '#');
            out += ' ';
        }
        // Without a list marker or a heading, the reader looks for markers
        // in the content itself.
        const bool plain = p.list.kind == ListMarker::Kind::None && heading == 0;
        content.clear();
        delimiters.clear();
        bool line_start = plain;
        for (const Piece &piece : pieces) {
            const std::size_t from = content.size();
            write_piece(piece, heading != 0, line_start, content, delimiters);
            line_start = line_start && content.find_first_not_of(' ', from) == std::string::npos;
        }
        escape_open_delimiters(content, delimiters);
        if (plain)
            protect_line_start(content, p.level == 0);
        out += content;
        if (line.end < styled.text.size() || (line.end > line.start && styled.text[line.end - 1] == '\n'))
            out += '\n';
    });
    return out;
}

} // namespace zox_spec::styled_codec
