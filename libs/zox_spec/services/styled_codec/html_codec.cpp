/*
 * Reads HTML into styled text and writes styled text back as HTML. The reader makes one forward
 * pass: characters go to the output text, and a tag first flushes the text since the previous tag
 * as a run in the current style, then changes the stacks of inline styles, paragraph styles and
 * lists. Block tags also end the paragraph, which records its style over the range just finished.
 * Offsets into the output tie these steps together, so flushing, trimming and stack changes must
 * keep their order. The writer goes line by line and wraps each styled piece in tags.
 */
#include "zox_spec/services/styled_codec/html_codec.h"

#include "zox_spec/services/styled_codec/capped_stack.h"
#include "zox_spec/services/styled_codec/codec_text.h"
#include "zox_spec/services/styled_codec/line_style.h"
#include "zox_spec/services/styled_codec/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace zox_spec::styled_codec {

using styled::ListMarker;
using styled::ParagraphAlign;
using styled::ParagraphRun;
using styled::ParagraphStyle;
using styled::StyledText;

namespace {

// Real documents nest far less; past this, tags still parse but add no style.
constexpr std::size_t kMaxNesting = 256;
// Bytes of link text all runs may hold together: far more than any real document needs.
constexpr std::size_t kLinkBudgetPerInputByte = 8;
constexpr std::size_t kLinkBudgetBase = std::size_t{1} << 20;

bool is_hex(char c) {
    return hex_digit(c) >= 0;
}

struct Entity {
    char32_t code;
    std::size_t length; // from "&" to just past ";"
};

// A character reference at `amp`: a known name or a number that is a Unicode scalar value.
std::optional<Entity> entity_at(std::string_view text, std::size_t amp) {
    // The search for ";" covers the ten bytes after "&", so a name has at most nine characters.
    // The bound keeps a text full of bare ampersands from being scanned to its end for each one.
    const std::size_t window_end = std::min(text.size(), amp + 11);
    std::size_t semi = std::string_view::npos;
    for (std::size_t i = amp + 1; i < window_end; ++i) {
        if (text[i] == ';') {
            semi = i;
            break;
        }
    }
    if (semi == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = text.substr(amp + 1, semi - amp - 1);
    const std::size_t length = semi - amp + 1;
    static constexpr std::array<std::pair<std::string_view, char32_t>, 7> named = {{
        {"amp", U'&'},
        {"lt", U'<'},
        {"gt", U'>'},
        {"quot", U'"'},
        {"apos", U'\''},
        {"#39", U'\''},
        {"nbsp", U'\u00A0'},
    }};
    for (const auto &[n, code] : named)
        if (name == n)
            return Entity{code, length};
    std::string_view digits;
    int radix = 10;
    if (name.size() > 2 && name[0] == '#' && (name[1] == 'x' || name[1] == 'X')) {
        // Only a lower-case "x" is written by anyone; either is harmless to accept.
        digits = name.substr(2);
        radix = 16;
        if (!std::all_of(digits.begin(), digits.end(), is_hex))
            return std::nullopt;
    } else if (name.size() > 1 && name[0] == '#') {
        digits = name.substr(1);
        if (!std::all_of(digits.begin(), digits.end(), is_ascii_digit))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    std::uint64_t value = 0; // at most nine digits fit the window
    for (char c : digits) {
        value = value * radix + static_cast<std::uint64_t>(hex_digit(c));
    }
    // Surrogates and values past the last code point are not Unicode scalar values, so the
    // reference is refused and its characters stay as written.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return Entity{static_cast<char32_t>(value), length};
}

std::optional<double> css_number(std::string_view text) {
    return parse_decimal(trim_ascii(text));
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && iequals_ascii(text.substr(0, prefix.size()), prefix);
}

// Splits a `style` attribute into (lower-cased property, value) pairs.
template <typename F> void for_each_declaration(std::string_view style, F &&f) {
    while (!style.empty()) {
        const std::size_t semi = style.find(';');
        const std::string_view piece = style.substr(0, semi);
        style = semi == std::string_view::npos ? std::string_view{} : style.substr(semi + 1);
        const std::size_t colon = piece.find(':');
        if (colon == std::string_view::npos)
            continue;
        f(lower_ascii(trim_ascii(piece.substr(0, colon))), trim_ascii(piece.substr(colon + 1)));
    }
}

// Lengths are plain pixel counts. A property that is not listed, or a value in another unit such
// as "2em", leaves the field as it was; an unknown alignment, by contrast, resets to Start.
void apply_block_declaration(ParagraphStyle &p, std::string_view property, std::string_view value) {
    if (property == "text-align") {
        const std::string v = lower_ascii(value);
        p.alignment = v == "center"                ? ParagraphAlign::Center
                      : v == "end" || v == "right" ? ParagraphAlign::End
                      : v == "justify"             ? ParagraphAlign::Justify
                                                   : ParagraphAlign::Start;
        return;
    }
    double *field = nullptr;
    if (property == "margin-top" || property == "margin-block-start")
        field = &p.space_before;
    else if (property == "margin-bottom" || property == "margin-block-end")
        field = &p.space_after;
    else if (property == "margin-left" || property == "margin-inline-start" ||
             property == "padding-inline-start")
        field = &p.indent;
    if (!field)
        return;
    while (value.ends_with("px"))
        value.remove_suffix(2);
    if (auto number = css_number(value))
        *field = *number;
}

// Relative units set only the scale and keep the font. Absolute ones replace the font and put the
// scale back to 1, so an enclosing scale does not multiply a fixed size. Points become CSS pixels
// at 96 to 72: 12pt is 16. A number that does not parse changes nothing.
void apply_font_size(RunStyle &s, std::string_view value) {
    const auto number_before = [&](std::size_t unit) {
        return css_number(value.substr(0, value.size() - unit));
    };
    if (value.ends_with("em")) {
        if (auto n = number_before(2))
            s.font.scale = *n;
    } else if (value.ends_with("px")) {
        if (auto n = number_before(2)) {
            s.font.font = Font::system(*n);
            s.font.scale = 1.0;
        }
    } else if (value.ends_with("%")) {
        if (auto n = number_before(1))
            s.font.scale = *n / 100.0;
    } else if (value.ends_with("pt")) {
        if (auto n = number_before(2)) {
            s.font.font = Font::system(*n * 96.0 / 72.0);
            s.font.scale = 1.0;
        }
    }
}

// Yields either Bold or nothing: "600" passes 599 and is bold, while "500" and "normal" give
// nothing, which clears an inherited weight in the caller. The cut-off matches the one is_bold
// uses for writing.
std::optional<FontWeight> css_font_weight(std::string_view value) {
    if (iequals_ascii(value, "bold"))
        return FontWeight::Bold;
    if (value.empty() || !std::all_of(value.begin(), value.end(), is_ascii_digit))
        return std::nullopt;
    std::uint64_t n = 0;
    for (char c : value) {
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        // Returning as soon as the limit is passed also keeps a long string of digits from
        // overflowing n.
        if (n > 599)
            return FontWeight::Bold;
    }
    return std::nullopt;
}

// Colours, slant and weight are assigned outright, so an unreadable value clears what was
// inherited. Decorations are only added: "none" leaves an enclosing underline in place, and naming
// both lines sets both.
void apply_inline_declaration(RunStyle &s, std::string_view property, std::string_view value) {
    if (property == "color") {
        s.foreground = parse_css_color(value);
    } else if (property == "background" || property == "background-color") {
        s.background = parse_css_color(value);
    } else if (property == "font-size") {
        apply_font_size(s, value);
    } else if (property == "font-style") {
        s.font.italic = iequals_ascii(value, "italic") || iequals_ascii(value, "oblique");
    } else if (property == "font-weight") {
        s.font.weight = css_font_weight(value);
    } else if (property == "font-family") {
        s.font.monospace = value.find("monospace") != std::string_view::npos ||
                           value.find("Courier") != std::string_view::npos;
    } else if (property == "text-decoration" || property == "text-decoration-line") {
        if (value.find("underline") != std::string_view::npos)
            s.underline = TextLine{};
        if (value.find("line-through") != std::string_view::npos)
            s.strikethrough = TextLine{};
    }
}

bool is_heading(std::string_view name) {
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// A style on the reader's stack. The link is shared, so nesting tags inside a
// long link does not copy it again and again.
struct StackStyle {
    RunStyle style; // without its link
    std::shared_ptr<const std::string> link;
};

struct ListLevel {
    bool ordered = false;
    std::uint32_t counter = 0;
};

// A single-use reader, since read moves the result out. It holds a view of the caller's input,
// which must outlive it. The style and paragraph stacks have a floor of 1, so surplus closing tags
// cannot remove the first entry and top stays valid; the list stack may run empty and is tested
// before use.
class HtmlParser {
public:
    HtmlParser(std::string_view input, const BaseFont &base)
        : input_(input), base_(base), plain_(styled::default_run_style(base.font)), styles_(1, kMaxNesting),
          paragraphs_(1, kMaxNesting), lists_(0, kMaxNesting),
          link_budget_(kLinkBudgetPerInputByte * input.size() + kLinkBudgetBase) {
        styles_.push(StackStyle{plain_, nullptr});
        paragraphs_.push(ParagraphStyle{});
    }

    StyledText read() {
        run();
        // The input need not close its last block, so the paragraph is ended here. That adds a
        // line feed, which finish_reading then takes off again.
        end_paragraph();
        finish_reading(out_, base_.font, true);
        return std::move(out_);
    }

private:
    void run() {
        // An offset in the output, not the input: where the text in the current style began.
        std::uint64_t pending = 0;
        while (pos_ < input_.size()) {
            const char c = input_[pos_];
            if (c == '<') {
                // Flush before the tag is handled, while the top of the stack is still the style
                // this text was read under.
                flush(pending);
                const std::size_t close = input_.find('>', pos_);
                if (close == std::string_view::npos) {
                    // The rest is dropped; the text before it is already flushed.
                    pos_ = input_.size();
                    pending = out_.text.size();
                    break;
                }
                const std::string_view body = input_.substr(pos_ + 1, close - pos_ - 1);
                pos_ = close + 1;
                tag(body);
                // The tag may have trimmed spaces or added a line feed, so the old offset no
                // longer holds.
                pending = out_.text.size();
            } else if (c == '&') {
                if (auto e = entity_at(input_, pos_)) {
                    append(e->code);
                    pos_ += e->length;
                } else {
                    append(U'&');
                    ++pos_;
                }
            } else {
                const utf8::Decoded d = utf8::decode_at(input_, pos_);
                append(d.scalar);
                pos_ += d.length;
            }
        }
        flush(pending);
    }

    // White space collapses to one space by a look at the output's last byte, so it works across
    // tags: a space before a tag and another right after it leave one. None is added at the start
    // of the text or of a line.
    void append(char32_t c) {
        if (utf8::is_white_space(c)) {
            if (!out_.text.empty() && out_.text.back() != ' ' && out_.text.back() != '\n')
                out_.text += ' ';
            return;
        }
        utf8::append(out_.text, c);
    }

    void tag(std::string_view body) {
        // Must be read before the slashes are stripped below. The stripping lets a self-closing
        // "br/" or "br /" give the name "br".
        const bool closing = !body.empty() && body.front() == '/';
        while (!body.empty() && body.front() == '/')
            body.remove_prefix(1);
        while (!body.empty() && body.back() == '/')
            body.remove_suffix(1);
        std::size_t name_end = 0;
        while (name_end < body.size() && !is_ascii_space(body[name_end]))
            ++name_end;
        const std::string name = lower_ascii(body.substr(0, name_end));

        if (!closing && (name == "style" || name == "script")) {
            skip_raw_text(name);
            return;
        }
        if (name == "br") {
            // A line break ends the paragraph but leaves the stacks alone, so the next line goes
            // on in the same styles.
            end_paragraph();
            return;
        }
        if (closing) {
            if (is_block(name)) {
                // The paragraph ends before its style is popped, because end_paragraph records the
                // top of that stack.
                end_paragraph();
                paragraphs_.pop();
                if (name == "ul" || name == "ol")
                    lists_.pop();
            }
            styles_.pop();
            return;
        }
        // Both branches push exactly one style, also for unknown tags, so the closing tag has an
        // entry to pop.
        if (is_block(name))
            open_block(name, body);
        else
            open_inline(name, body);
    }

    // The content of "style" and "script" is not text: move to their closing tag.
    void skip_raw_text(std::string_view name) {
        // Only the start of the closing tag is compared, without regard to case. If there is none,
        // the rest of the input is dropped.
        const std::string needle = "</" + std::string(name);
        for (std::size_t i = pos_; i + needle.size() <= input_.size(); ++i) {
            if (iequals_ascii(input_.substr(i, needle.size()), needle)) {
                pos_ = i;
                return;
            }
        }
        pos_ = input_.size();
    }

    void open_block(const std::string &name, std::string_view body) {
        // Ends the enclosing paragraph before a new style is pushed, so text that stands in a div
        // ahead of an inner p keeps the style of the div.
        end_paragraph();
        if (is_heading(name)) {
            // A heading starts from the plain style, not the one around it, so an enclosing colour
            // or link does not reach into it.
            StackStyle heading{plain_, nullptr};
            heading.style.font.scale = kHeadingScale[static_cast<std::size_t>(name[1] - '1')];
            heading.style.font.weight = FontWeight::Bold;
            styles_.push(std::move(heading));
            paragraphs_.push(ParagraphStyle{});
            return;
        }
        if (name == "ul" || name == "ol") {
            const bool ordered = name == "ol";
            lists_.push(ListLevel{ordered, ordered ? 1u : 0u});
            paragraphs_.push(ParagraphStyle{});
            styles_.push(StackStyle(styles_.top()));
            return;
        }
        // Paragraph styles are not inherited: the block starts from the defaults, and the outer
        // style is on top again once it closes.
        ParagraphStyle p;
        if (name == "li") {
            if (lists_.empty()) {
                p.list = ListMarker::bullet();
            } else {
                // An item directly in one list has level 0, in two nested lists level 1. The depth
                // counts pushes past the cap as well, hence the limit of 255 before narrowing to a
                // byte.
                p.level = static_cast<std::uint8_t>(std::min<std::size_t>(lists_.depth() - 1, 255));
                ListLevel &list = lists_.top();
                if (list.ordered) {
                    p.list = ListMarker::ordered(list.counter);
                    // The counter stops at its maximum; wrapping would restart the numbering at 0.
                    if (list.counter < std::numeric_limits<std::uint32_t>::max())
                        ++list.counter;
                } else {
                    p.list = ListMarker::bullet();
                }
            }
        }
        // Set before the style attribute is applied, so a margin given there overrides it.
        if (name == "blockquote")
            p.indent = 24.0;
        if (auto style = attr(body, "style")) {
            // Kept in a named string because the values handed to the callback are views into it.
            const std::string decoded = decode_entities(*style);
            for_each_declaration(decoded, [&](const std::string &property, std::string_view value) {
                apply_block_declaration(p, property, value);
            });
        }
        paragraphs_.push(p);
        styles_.push(StackStyle(styles_.top()));
    }

    void open_inline(const std::string &name, std::string_view body) {
        StackStyle top = styles_.top();
        RunStyle &s = top.style;
        if (name == "a") {
            // An anchor without href clears the link, so its text does not take on the link of an
            // outer anchor.
            if (auto href = attr(body, "href"))
                top.link = std::make_shared<const std::string>(decode_entities(*href));
            else
                top.link.reset();
        } else if (name == "b" || name == "strong") {
            s.font.weight = FontWeight::Bold;
        } else if (name == "i" || name == "em") {
            s.font.italic = true;
        } else if (name == "u" || name == "ins") {
            s.underline = TextLine{};
        } else if (name == "s" || name == "strike" || name == "del") {
            s.strikethrough = TextLine{};
        } else if (name == "tt" || name == "code" || name == "samp" || name == "kbd") {
            s.font.monospace = true;
        }
        // Read after the tag's own effect, so the attribute wins: a "b" tag with font-weight:500
        // is not bold.
        if (auto style = attr(body, "style")) {
            const std::string decoded = decode_entities(*style);
            for_each_declaration(decoded, [&](const std::string &property, std::string_view value) {
                apply_inline_declaration(s, property, value);
            });
        }
        styles_.push(std::move(top));
    }

    void flush(std::uint64_t start) {
        const StackStyle &top = styles_.top();
        if (out_.text.size() <= start || (!top.link && top.style == plain_))
            return;
        TextRun run = run_of(top.style, start, out_.text.size());
        // Every run holds its own copy of its link; past the budget, hostile input
        // gets its runs without links instead of exhausting memory.
        if (top.link && top.link->size() <= link_budget_) {
            // Each run is charged in full: a link broken into three runs by inner tags costs three
            // times its length.
            link_budget_ -= top.link->size();
            run.link = *top.link;
        }
        out_.runs.push_back(std::move(run));
    }

    // Several blocks closing in a row add no blank lines, since after the first nothing lies past
    // paragraph_start_. For a paragraph "Hi " at offset 0 the space is trimmed, the line feed
    // makes the length 3, the recorded range is 0 to 3, and the next paragraph starts at 3.
    void end_paragraph() {
        if (out_.text.empty())
            return;
        trim_trailing_spaces();
        if (out_.text.empty() || paragraph_start_ >= out_.text.size())
            return;
        out_.text += '\n';
        if (!paragraphs_.top().is_default())
            out_.paragraphs.push_back(ParagraphRun{paragraph_start_, out_.text.size(), paragraphs_.top()});
        paragraph_start_ = out_.text.size();
    }

    // Runs stop where the text now ends, so none reaches over the line feed that follows.
    void trim_trailing_spaces() {
        while (!out_.text.empty() && out_.text.back() == ' ')
            out_.text.pop_back();
        const std::uint64_t length = out_.text.size();
        // Runs were appended in text order, so only those at the back can reach past the new end.
        // One that lay wholly in the trimmed spaces is removed; the first that merely overlaps is
        // cut and ends the loop.
        while (!out_.runs.empty() && out_.runs.back().end > length) {
            TextRun &last = out_.runs.back();
            if (last.start >= length) {
                out_.runs.pop_back();
                continue;
            }
            last.end = length;
            break;
        }
    }

    std::string_view input_;
    std::size_t pos_ = 0;
    BaseFont base_;
    RunStyle plain_;
    StyledText out_;
    CappedStack<StackStyle> styles_;
    CappedStack<ParagraphStyle> paragraphs_;
    CappedStack<ListLevel> lists_;
    std::uint64_t paragraph_start_ = 0;
    std::size_t link_budget_;
};

// Uses property names that apply_block_declaration reads back, so the two must change together.
// Start alignment and lengths of zero or less are left out, and if nothing remains, so is the
// attribute.
void write_block_style(const ParagraphStyle &p, std::string &out) {
    std::string declarations;
    switch (p.alignment) {
    case ParagraphAlign::Center:
        declarations += "text-align:center;";
        break;
    case ParagraphAlign::End:
        declarations += "text-align:end;";
        break;
    case ParagraphAlign::Justify:
        declarations += "text-align:justify;";
        break;
    case ParagraphAlign::Start:
        break;
    }
    const double indent = written_indent(p);
    if (indent > 0)
        declarations += "margin-inline-start:" + styled::shortest_decimal(indent) + "px;";
    if (p.space_before > 0)
        declarations += "margin-block-start:" + styled::shortest_decimal(p.space_before) + "px;";
    if (p.space_after > 0)
        declarations += "margin-block-end:" + styled::shortest_decimal(p.space_after) + "px;";
    if (!declarations.empty())
        out += " style=\"" + declarations + "\"";
}

// Nests from the outside in as link, span, then the tags of the table, which is walked backwards
// afterwards so that they close in reverse order.
void write_segment(std::string_view text, const RunStyle &s, std::string &out) {
    std::string declarations;
    if (s.foreground)
        declarations += "color:" + hex_color_rounded(*s.foreground) + ";";
    if (s.background)
        declarations += "background-color:" + hex_color_rounded(*s.background) + ";";
    if (s.font.scale != 1.0)
        declarations += "font-size:" + styled::shortest_decimal(s.font.scale) + "em;";
    if (s.font.font.kind == FontKind::System || s.font.font.kind == FontKind::Named)
        declarations += "font-size:" + styled::shortest_decimal(s.font.font.size) + "px;";
    if (s.link) {
        out += "<a href=\"";
        // The double quote is written as a reference, so one inside the link cannot end the
        // attribute.
        escape_html(*s.link, out);
        out += "\">";
    }
    if (!declarations.empty())
        out += "<span style=\"" + declarations + "\">";
    const std::array<std::pair<bool, std::string_view>, 5> tags = {{
        {is_bold(s.font), "b"},
        {s.font.italic, "i"},
        {s.underline.has_value(), "u"},
        {s.strikethrough.has_value(), "s"},
        {s.font.monospace, "code"},
    }};
    for (const auto &[on, name] : tags)
        if (on)
            out += "<" + std::string(name) + ">";
    escape_html(text, out);
    for (auto it = tags.rbegin(); it != tags.rend(); ++it)
        if (it->first)
            out += "</" + std::string(it->second) + ">";
    if (!declarations.empty())
        out += "</span>";
    if (s.link)
        out += "</a>";
}

} // namespace

StyledText html_to_styled(std::string_view html, const BaseFont &base) {
    return HtmlParser(html, base).read();
}

std::string styled_to_html(const StyledText &styled, const BaseFont &base) {
    std::string out;
    for_each_line(styled, base.font, [&](const Line &line, auto &&pieces) {
        const bool item = !line.style.list.is_none();
        out += item ? "<li" : "<p";
        write_block_style(line.style, out);
        out += '>';
        // The opening tag must be complete by now, because the pieces are appended to the same
        // string.
        pieces([&](std::string_view text, const RunStyle &style) { write_segment(text, style, out); });
        out += item ? "</li>\n" : "</p>\n";
    });
    return out;
}

std::optional<zox_geometry::Color> parse_css_color(std::string_view text) {
    text = trim_ascii(text);
    if (starts_with_ignoring_case(text, "rgb(") && text.ends_with(")")) {
        // Drops the four characters of "rgb(" and the final ")": "rgb(255, 0, 128)" has 16
        // characters and leaves 11.
        std::string_view inside = text.substr(4, text.size() - 5);
        double channels[3];
        for (double &channel : channels) {
            const std::size_t comma = inside.find(',');
            const std::string_view piece = inside.substr(0, comma);
            auto n = css_number(piece);
            if (!n)
                return std::nullopt;
            channel = *n / 255.0;
            // The first two numbers need a comma after them, so "rgb(1,2)" gives nothing.
            if (comma == std::string_view::npos && &channel != &channels[2])
                return std::nullopt;
            inside = comma == std::string_view::npos ? std::string_view{} : inside.substr(comma + 1);
        }
        return zox_geometry::Color{channels[0], channels[1], channels[2], 1.0};
    }
    return zox_geometry::Color::parse(text);
}

void escape_html(std::string_view text, std::string &out) {
    escape_markup(text, out, {});
}

// The result is a view into body with its references still encoded, so callers decode it. The scan
// steps over whole values, which keeps an "href=" inside a quoted title from being taken for an
// attribute. When a name occurs twice, the first one decides.
std::optional<std::string_view> attr(std::string_view body, std::string_view name) {
    std::size_t i = 0;
    const std::size_t n = body.size();
    while (i < n && !is_ascii_space(body[i])) // the tag name
        ++i;
    while (i < n) {
        while (i < n && (is_ascii_space(body[i]) || body[i] == '/'))
            ++i;
        const std::size_t name_start = i;
        while (i < n && !is_ascii_space(body[i]) && body[i] != '=' && body[i] != '/')
            ++i;
        if (i == name_start) { // a stray "=": not an attribute
            // The step keeps the loop moving, and ends it when only spaces or slashes were left.
            ++i;
            continue;
        }
        const bool wanted = iequals_ascii(body.substr(name_start, i - name_start), name);
        // j looks ahead for "=" while i stays at the end of the name, so after a name without a
        // value the scan resumes there.
        std::size_t j = i;
        while (j < n && is_ascii_space(body[j]))
            ++j;
        if (j >= n || body[j] != '=') {
            if (wanted)
                return std::nullopt; // present without a value
            continue;
        }
        i = j + 1;
        while (i < n && is_ascii_space(body[i]))
            ++i;
        if (i >= n)
            return std::nullopt;
        std::string_view value;
        if (body[i] == '"' || body[i] == '\'') {
            const std::size_t close = body.find(body[i], i + 1);
            if (close == std::string_view::npos)
                return std::nullopt; // the rest is one unterminated value
            value = body.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const std::size_t value_start = i;
            while (i < n && !is_ascii_space(body[i]))
                ++i;
            value = body.substr(value_start, i - value_start);
        }
        if (wanted)
            return value;
    }
    return std::nullopt;
}

// An ampersand that starts no known reference is kept, and other bytes are copied one by one, so
// multi-byte characters pass unchanged. There is a single pass: "&amp;lt;" gives "&lt;" and is not
// decoded again.
std::string decode_entities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            if (auto e = entity_at(text, i)) {
                utf8::append(out, e->code);
                i += e->length;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Compares exactly, so the name must already be in lower case. A name listed here makes tag end
// the paragraph and push or pop the paragraph stack; adding one changes both opening and closing.
bool is_block(std::string_view name) {
    static constexpr std::array<std::string_view, 13> blocks = {
        "p", "li", "ul", "ol", "h1", "h2", "h3", "h4", "h5", "h6", "div", "pre", "blockquote"};
    return std::find(blocks.begin(), blocks.end(), name) != blocks.end();
}

} // namespace zox_spec::styled_codec
