/*
 * Reads RTF into styled text in one forward scan, and writes styled text out as RTF. While
 * reading, characters are appended to the output text as they come, and a stack of group states
 * holds the current character formatting; a formatting word or the end of a group first closes the
 * run so far, and "\par" closes the paragraph. Malformed or cut-off input is read as far as it
 * goes. The writer builds the body first, numbering colours as it meets them, and then puts the
 * header with the finished colour table in front.
 */
#include "zox_spec/services/styled_codec/rtf_codec.h"

#include "zox_spec/services/styled_codec/capped_stack.h"
#include "zox_spec/services/styled_codec/codec_text.h"
#include "zox_spec/services/styled_codec/line_style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <unicode/ucnv.h>

namespace zox_spec::styled_codec {

using styled::ListMarker;
using styled::ParagraphAlign;
using styled::ParagraphRun;
using styled::ParagraphStyle;
using styled::StyledText;
using zox_geometry::Color;

namespace {

// Real documents nest far less; deeper groups are counted but share their parent's state.
constexpr std::size_t kMaxGroups = 4096;

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The name is a view into the input. A missing parameter is kept apart from 0, because "\b" turns
// bold on and "\b0" turns it off.
struct ControlWord {
    std::string_view name;
    std::optional<std::int32_t> param;
};

// Reads the word whose first letter is at `pos`, its parameter (saturated to
// 32 bits however many digits follow) and one delimiting space.
ControlWord read_control_word(std::string_view in, std::size_t &pos) {
    const std::size_t start = pos;
    while (pos < in.size() && is_letter(in[pos]))
        ++pos;
    ControlWord word{in.substr(start, pos - start), std::nullopt};
    std::size_t p = pos;
    // A minus sign belongs to the word only when a digit follows it; otherwise it is left in the
    // input as text.
    const bool negative = p + 1 < in.size() && in[p] == '-' && is_ascii_digit(in[p + 1]);
    if (negative)
        ++p;
    if (p < in.size() && is_ascii_digit(in[p])) {
        // One more than the largest positive value, so that -2147483648 can still be reached.
        // Capping at each digit keeps the 64-bit product from overflowing: 99999999999 ends as
        // 2147483647.
        constexpr std::int64_t limit = std::int64_t{1} << 31;
        std::int64_t value = 0;
        while (p < in.size() && is_ascii_digit(in[p])) {
            value = std::min(value * 10 + (in[p] - '0'), limit);
            ++p;
        }
        word.param = static_cast<std::int32_t>(negative ? -value : std::min(value, limit - 1));
        pos = p;
    }
    // Just one space is part of the word; a second one is text of the document.
    if (pos < in.size() && in[pos] == ' ')
        ++pos;
    return word;
}

bool is_monospace_name(const std::string &name) {
    // A match anywhere in the name is enough, in any case: "DejaVu Sans Mono" is found through
    // "mono".
    const std::string lower = lower_ascii(name);
    for (std::string_view needle : {"courier", "consolas", "mono", "menlo", "monaco"})
        if (lower.find(needle) != std::string::npos)
            return true;
    return false;
}

// The characters of the bytes 0..255 in a document's code page.
using CodePage = std::array<char32_t, 256>;

CodePage latin1_page() {
    CodePage page;
    for (std::size_t b = 0; b < page.size(); ++b)
        page[b] = static_cast<char32_t>(b);
    return page;
}

// The single-byte page ICU knows as "windows-N", or as "cpN" (some DOS pages
// have only that name). Other pages, multi-byte ones among them, and the
// bytes a page leaves undefined read as Latin-1.
CodePage code_page(std::int32_t number) {
    // Starts as Latin-1, so each early return and each byte skipped below already has its fallback
    // value.
    CodePage page = latin1_page();
    UConverter *converter = nullptr;
    for (const char *prefix : {"windows-", "cp"}) {
        UErrorCode status = U_ZERO_ERROR;
        converter = ucnv_open((prefix + std::to_string(number)).c_str(), &status);
        if (U_SUCCESS(status))
            break;
        converter = nullptr;
    }
    if (!converter)
        return page;
    if (ucnv_getMaxCharSize(converter) == 1) {
        UErrorCode status = U_ZERO_ERROR;
        // With the stop callback an undefined byte reports an error. ICU's default would put a
        // substitute character in the page instead of leaving the Latin-1 value.
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        for (std::size_t b = 0; U_SUCCESS(status) && b < page.size(); ++b) {
            const char byte = static_cast<char>(b);
            UChar unit[2];
            UErrorCode one = U_ZERO_ERROR;
            // Clears what the previous byte left in the converter, so each byte is converted on
            // its own.
            ucnv_reset(converter);
            const std::int32_t length = ucnv_toUChars(converter, unit, 2, &byte, 1, &one);
            // Only a single UTF-16 unit that is a whole character is taken; half of a surrogate
            // pair is not one.
            if (U_SUCCESS(one) && length == 1 && !(unit[0] >= 0xD800 && unit[0] <= 0xDFFF))
                page[b] = unit[0];
        }
    }
    ucnv_close(converter);
    return page;
}

// What a "{" copies and the matching "}" restores. Paragraph properties are not here: the parser
// holds them once, for the paragraph being read.
struct RtfState {
    RunStyle style;
    bool skip = false;
    std::int32_t fallback_chars = 1; // "\uc": characters that stand in for each "\u"
};

// Parses one input once: read() moves the result out. Text before run_start_ has had its
// formatting settled, and text before paragraph_start_ its paragraph style.
class RtfParser {
public:
    RtfParser(std::string_view input, const BaseFont &base)
        : input_(input), base_(base), plain_(styled::default_run_style(base.font)), states_(1, kMaxGroups) {
        states_.push(RtfState{plain_, false, 1});
    }

    StyledText read() {
        while (pos_ < input_.size())
            step();
        // The run is closed before the paragraph because closing it may still append U+FFFD for an
        // unpaired surrogate, and the paragraph has to cover that character too.
        flush_run();
        close_paragraph();
        finish_reading(out_, base_.font, true);
        return std::move(out_);
    }

private:
    RtfState &top() { return states_.top(); }
    RunStyle &style() { return states_.top().style; }

    void step() {
        const char c = input_[pos_];
        switch (c) {
        case '{':
            // The new group starts with its parent's formatting, so the open run can go on across
            // the brace and need not be closed.
            states_.push(RtfState(top()));
            ++pos_;
            return;
        case '}':
            // Must come before the pop: the run is recorded with the style on top of the stack,
            // which is still that of the ending group.
            flush_run();
            states_.pop();
            ++pos_;
            return;
        // Bare line breaks only lay out the source; they are not text and do not part the two
        // halves of a surrogate pair.
        case '\r':
        case '\n':
            ++pos_;
            return;
        case '\\':
            escape();
            return;
        default:
            // A plain character cannot complete a surrogate pair, so a waiting first half is
            // written as U+FFFD ahead of it.
            flush_utf16();
            push_char(static_cast<unsigned char>(c));
            ++pos_;
        }
    }

    void escape() {
        // A lone backslash at the very end is consumed without effect, which lets the loop in
        // read() finish.
        if (pos_ + 1 >= input_.size()) {
            pos_ = input_.size();
            return;
        }
        const char next = input_[pos_ + 1];
        if (next == '*') {
            // Marks the current group as discarded. Groups nested in it copy the flag, and the
            // closing brace brings back the outer state.
            top().skip = true;
            pos_ += 2;
        } else if (next == '\'') {
            flush_utf16();
            // With code page 1251, "\'e9" gives U+0439; with Latin-1 it gives U+00E9. Bad digits
            // add no text, but the four bytes are passed over all the same.
            if (auto byte = hex_byte_at(pos_ + 2))
                push_char(code_page_[*byte]);
            pos_ = std::min(pos_ + 4, input_.size());
        } else if (is_letter(next)) {
            ++pos_;
            control(read_control_word(input_, pos_));
        } else if (next == '\n' || next == '\r') {
            // A backslash before a line break ends the paragraph, as "\par" does
            // (the common writers end every paragraph this way).
            pos_ += 2;
            // Of a "\r\n" pair only the "\r" is taken here. step() then drops the "\n", so the
            // pair ends one paragraph and not two.
            control(ControlWord{"par", std::nullopt});
        } else {
            flush_utf16();
            // This is how "\\", "\{" and "\}" become the characters themselves.
            push_char(static_cast<unsigned char>(next));
            pos_ += 2;
        }
    }

    // The byte of "hh" at `at`, both digits inside the input.
    std::optional<unsigned char> hex_byte_at(std::size_t at) const {
        // Both digits are checked against the end of the input, so a cut-off "\'e" gives no byte.
        if (at + 1 >= input_.size())
            return std::nullopt;
        const int hi = hex_digit(input_[at]);
        const int lo = hex_digit(input_[at + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        return static_cast<unsigned char>(hi * 16 + lo);
    }

    void control(const ControlWord &w) {
        const std::string_view name = w.name;
        // The two tables are handled before the check for a discarded group, so their entries are
        // collected even there. Each reader also consumes the table's closing brace and pops its
        // state.
        if (name == "fonttbl") {
            top().skip = true;
            read_font_table();
            return;
        }
        if (name == "colortbl") {
            top().skip = true;
            read_color_table();
            return;
        }
        // Formatting inside a discarded destination (a style sheet, say) must
        // not reach the document's paragraphs.
        if (top().skip)
            return;
        if (name == "ansicpg") {
            code_page_ = w.param ? code_page(*w.param) : latin1_page();
            return;
        }
        // Only an explicit 0 switches a property off: "\b0" does, while "\b" and "\b1" switch it
        // on.
        const bool off = w.param && *w.param == 0;
        // Words that change the character style. The text so far has to be recorded under the old
        // style before it changes, so a new branch that alters style() needs its word in this
        // list.
        static constexpr std::string_view closes_run[] = {
            "b",    "i",     "f",      "ul",     "fs",     "cf",      "uld",
            "uldb", "plain", "ulnone", "ulwave", "strike", "striked", "highlight",
        };
        if (std::find(std::begin(closes_run), std::end(closes_run), name) != std::end(closes_run))
            flush_run();

        if (name == "b") {
            // Off means no weight set, not a normal weight, so that the style can equal the plain
            // one again.
            style().font.weight = off ? std::nullopt : std::optional(FontWeight::Bold);
        } else if (name == "i") {
            style().font.italic = !off;
        } else if (name == "f") {
            // Depends on the font table having been read already; a number it did not mark as
            // monospaced turns the property off.
            style().font.monospace = w.param && monospace_fonts_.contains(*w.param);
        } else if (name == "u") {
            if (w.param) {
                // Parameters are signed 16-bit numbers, and the mask gives the unit back: -10179
                // becomes 0xD83D.
                push_utf16(static_cast<std::uint16_t>(static_cast<std::uint32_t>(*w.param) & 0xFFFF));
                skip_fallback(top().fallback_chars);
            }
        } else if (name == "uc") {
            // A negative count is read as 0 and a missing one as 1. The value belongs to the group
            // and ends with it.
            top().fallback_chars = std::max<std::int32_t>(0, w.param.value_or(1));
        } else if (name == "ul") {
            style().underline = off ? std::nullopt : std::optional(TextLine{});
        } else if (name == "uld") {
            style().underline = TextLine{std::nullopt, LineStyle::Dotted};
        } else if (name == "uldb") {
            style().underline = TextLine{std::nullopt, LineStyle::Double};
        } else if (name == "ulwave") {
            style().underline = TextLine{std::nullopt, LineStyle::Error};
        } else if (name == "ulnone") {
            style().underline.reset();
        } else if (name == "strike" || name == "striked") {
            style().strikethrough = off ? std::nullopt : std::optional(TextLine{});
        } else if (name == "fs") {
            if (w.param) {
                // The parameter is in half-points: "\fs24" is 12 points. A size that matches the
                // base brings back the base font itself, so such text can compare equal to the
                // plain style and need no run.
                const double size = *w.param / 2.0;
                style().font.font = std::fabs(size - base_.size) < 0.01 ? base_.font : Font::system(size);
                style().font.scale = 1.0;
            }
        } else if (name == "cf") {
            style().foreground = table_color(w.param);
        } else if (name == "highlight") {
            style().background = table_color(w.param);
        } else if (name == "plain") {
            style() = plain_;
        } else if (name == "pard") {
            // Paragraph words do not close the run. They change one shared style that is looked at
            // only when the paragraph closes, so the last value before "\par" holds for the whole
            // paragraph.
            paragraph_ = ParagraphStyle{};
        } else if (name == "ql") {
            paragraph_.alignment = ParagraphAlign::Start;
        } else if (name == "qc") {
            paragraph_.alignment = ParagraphAlign::Center;
        } else if (name == "qr") {
            paragraph_.alignment = ParagraphAlign::End;
        } else if (name == "qj") {
            paragraph_.alignment = ParagraphAlign::Justify;
        } else if (name == "li") {
            // Lengths are in twips, 20 to a point: "\li480" is an indent of 24 points.
            paragraph_.indent = w.param.value_or(0) / 20.0;
        } else if (name == "sb") {
            paragraph_.space_before = w.param.value_or(0) / 20.0;
        } else if (name == "sa") {
            paragraph_.space_after = w.param.value_or(0) / 20.0;
        } else if (name == "par") {
            // The order matters: the run closes before the line feed and restarts after it, so no
            // run holds the feed, while the paragraph closes last and does include it. The
            // paragraph style stays in force until "\pard".
            flush_run();
            push_char(U'\n');
            run_start_ = out_.text.size();
            close_paragraph();
        } else if (name == "line") {
            // Adds a line feed as "\par" does but leaves the paragraph open, so both lines fall
            // under one paragraph run.
            flush_run();
            push_char(U'\n');
            run_start_ = out_.text.size();
        } else if (name == "tab") {
            push_char(U'\t');
        } else if (name == "bullet") {
            push_char(U'\u2022');
        } else if (name == "emdash") {
            push_char(U'\u2014');
        } else if (name == "endash") {
            push_char(U'\u2013');
        } else if (name == "lquote") {
            push_char(U'\u2018');
        } else if (name == "rquote") {
            push_char(U'\u2019');
        } else if (name == "ldblquote") {
            push_char(U'\u201C');
        } else if (name == "rdblquote") {
            push_char(U'\u201D');
        } else if (name == "info" || name == "pict" || name == "object" || name == "generator" ||
                   name == "listtable" || name == "stylesheet" || name == "listoverridetable") {
            // Destinations whose content is not document text: everything up to the end of the
            // group is dropped.
            top().skip = true;
        }
    }

    std::optional<Color> table_color(std::optional<std::int32_t> index) const {
        // Entry 0 stands for the default colour, so "\cf0" clears the colour, as does a missing,
        // negative or too large index.
        if (index && *index > 0 && static_cast<std::size_t>(*index) < colors_.size())
            return colors_[*index];
        return std::nullopt;
    }

    // Skips the characters that stand in for a "\u" in readers without Unicode:
    // a character, a "\'hh", a control symbol or a control word each count as one.
    void skip_fallback(std::int32_t count) {
        while (count > 0 && pos_ < input_.size()) {
            const char c = input_[pos_];
            // A brace ends the skipping even when the count is not used up, so that step() still
            // sees it and the group stack stays in balance.
            if (c == '{' || c == '}')
                return;
            // Raw line breaks are passed over without being counted, since they are not characters
            // of the text.
            if (c == '\r' || c == '\n') {
                ++pos_;
                continue;
            }
            if (c == '\\') {
                if (pos_ + 1 >= input_.size()) {
                    pos_ = input_.size();
                    return;
                }
                const char next = input_[pos_ + 1];
                if (next == '\'') {
                    pos_ = std::min(pos_ + 4, input_.size());
                } else if (is_letter(next)) {
                    ++pos_;
                    // The word is read only to move past it with its parameter and delimiting
                    // space; it has no effect.
                    read_control_word(input_, pos_);
                } else {
                    pos_ += 2;
                }
            } else {
                ++pos_;
            }
            --count;
        }
    }

    void read_font_table() {
        // The scan below only collects entries. The position is put back afterwards, and
        // skip_group() finds the end of the table and pops its state.
        const std::size_t table_start = pos_;
        int depth = 1;
        std::optional<std::int32_t> number;
        std::string name;
        // Called at ";" and at "}", so an entry without its semicolon still counts. After a normal
        // entry the second call finds no number and does nothing.
        const auto end_entry = [&] {
            if (number && is_monospace_name(name))
                monospace_fonts_.insert(*number);
            number.reset();
            name.clear();
        };
        while (pos_ < input_.size() && depth >= 1) {
            const char c = input_[pos_];
            if (c == '\\') {
                if (pos_ + 1 >= input_.size()) {
                    pos_ = input_.size();
                    break;
                }
                const char next = input_[pos_ + 1];
                if (is_letter(next)) {
                    ++pos_;
                    const ControlWord w = read_control_word(input_, pos_);
                    if (w.name == "f" && w.param)
                        number = w.param;
                    else if (w.name == "fmodern" && number)
                        monospace_fonts_.insert(*number);
                } else if (next == '\'') {
                    if (auto byte = hex_byte_at(pos_ + 2))
                        name += static_cast<char>(*byte);
                    pos_ = std::min(pos_ + 4, input_.size());
                } else {
                    name += next; // an escaped brace, backslash or other symbol is part of the name
                    pos_ += 2;
                }
            } else if (c == '{') {
                ++depth;
                ++pos_;
            } else if (c == '}') {
                end_entry();
                --depth;
                ++pos_;
            } else if (c == ';') {
                end_entry();
                ++pos_;
            } else {
                name += c;
                ++pos_;
            }
        }
        pos_ = table_start;
        skip_group();
    }

    void read_color_table() {
        std::optional<int> red, green, blue;
        while (pos_ < input_.size()) {
            const char c = input_[pos_];
            // The brace is left unread, because skip_group() has to consume it to find the end of
            // this group.
            if (c == '}')
                break;
            // Each semicolon ends one entry, even an empty one, which keeps the numbering aligned:
            // in "\colortbl;\red255;" the first is entry 0 and red is entry 1, the colour of
            // "\cf1".
            if (c == ';') {
                if (red || green || blue)
                    colors_.push_back(Color{red.value_or(0) / 255.0, green.value_or(0) / 255.0,
                                            blue.value_or(0) / 255.0, 1.0});
                else
                    colors_.push_back(Color{0, 0, 0, 1});
                red.reset();
                green.reset();
                blue.reset();
                ++pos_;
            } else if (c == '\\') {
                if (pos_ + 1 >= input_.size()) {
                    pos_ = input_.size();
                    break;
                }
                if (is_letter(input_[pos_ + 1])) {
                    ++pos_;
                    const ControlWord w = read_control_word(input_, pos_);
                    // A component outside 0..255, or one without a number, is read as 0.
                    const int component = w.param && *w.param >= 0 && *w.param <= 255 ? *w.param : 0;
                    if (w.name == "red")
                        red = component;
                    else if (w.name == "green")
                        green = component;
                    else if (w.name == "blue")
                        blue = component;
                } else {
                    pos_ += 2;
                }
            } else {
                ++pos_;
            }
        }
        skip_group();
    }

    // Moves past the end of the current group and leaves it.
    void skip_group() {
        // The group's opening brace has been read already, so the count starts at one.
        int depth = 1;
        while (pos_ < input_.size()) {
            const char c = input_[pos_];
            if (c == '\\') {
                // Steps over the escaped character as well, so "\{" and "\}" do not change the
                // depth.
                pos_ = std::min(pos_ + 2, input_.size());
                continue;
            }
            ++pos_;
            if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                break;
            }
        }
        // Does for the consumed brace what step() does for "}". The text before the table may
        // still be in an open run, which is recorded here under the style inherited from the
        // parent.
        flush_run();
        states_.pop();
        run_start_ = out_.text.size();
    }

    void push_char(char32_t c) {
        // The discard flag is tested here and in push_utf16(), so callers may push without
        // checking it.
        if (!top().skip)
            utf8::append(out_.text, c);
    }

    void push_utf16(std::uint16_t unit) {
        if (top().skip)
            return;
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // The first half of a pair waits for the next unit: 0xD83D and then 0xDE00 give 0x10000 +
        // 0xF400 + 0x200 = U+1F600. If the next unit is no second half, U+FFFD takes the place of
        // the first and the new unit is handled on its own.
        if (pending_high_) {
            const char32_t first = *pending_high_;
            pending_high_.reset();
            if (low) {
                utf8::append(out_.text, 0x10000 + ((first - 0xD800) << 10) + (unit - 0xDC00));
                return;
            }
            utf8::append(out_.text, 0xFFFD);
        }
        if (high)
            pending_high_ = unit;
        else
            utf8::append(out_.text, low ? 0xFFFD : unit);
    }

    void flush_utf16() {
        if (!pending_high_)
            return;
        pending_high_.reset();
        push_char(0xFFFD);
    }

    void flush_run() {
        // Comes first, because the U+FFFD it may add belongs to the run being closed.
        flush_utf16();
        // Text in the plain style gets no run, and neither does an empty stretch; the start moves
        // on in both cases.
        if (out_.text.size() > run_start_ && !(style() == plain_))
            out_.runs.push_back(run_of(style(), run_start_, out_.text.size()));
        run_start_ = out_.text.size();
    }

    void close_paragraph() {
        // Only a paragraph with text and a style other than the default is recorded. The style is
        // not reset here, so the next paragraph inherits it.
        if (paragraph_start_ < out_.text.size() && !paragraph_.is_default())
            out_.paragraphs.push_back(ParagraphRun{paragraph_start_, out_.text.size(), paragraph_});
        paragraph_start_ = out_.text.size();
    }

    std::string_view input_;
    std::size_t pos_ = 0;
    BaseFont base_;
    // The style that "\plain" goes back to, and the one flush_run() compares with to leave a run
    // out.
    RunStyle plain_;
    StyledText out_;
    CappedStack<RtfState> states_;
    std::vector<Color> colors_;
    std::unordered_set<std::int32_t> monospace_fonts_;
    // The first half of a surrogate pair, held until the text that follows shows whether it is
    // completed.
    std::optional<char16_t> pending_high_;
    CodePage code_page_ = latin1_page(); // of "\'hh", as "\ansicpg" declares it
    ParagraphStyle paragraph_;
    std::uint64_t run_start_ = 0;
    std::uint64_t paragraph_start_ = 0;
};

// Whole twips or half-points, kept within what a reader's 32-bit parameter holds.
std::string whole_number(double value) {
    const double rounded = std::round(value);
    // NaN would pass through the clamp, and converting it to an integer is undefined. Infinities
    // are brought into range by the clamp.
    if (std::isnan(rounded))
        return "0";
    const double clamped = std::clamp(rounded, double(std::numeric_limits<std::int32_t>::min()),
                                      double(std::numeric_limits<std::int32_t>::max()));
    return std::to_string(static_cast<std::int64_t>(clamped));
}

void append_utf16_escapes(char32_t code, std::string &out) {
    const auto unit = [&](std::uint32_t u) {
        out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(u))) + "?";
    };
    if (code >= 0x10000) {
        const std::uint32_t v = code - 0x10000;
        unit(0xD800 + (v >> 10));
        unit(0xDC00 + (v & 0x3FF));
    } else {
        unit(code);
    }
}

void escape_text(std::string_view text, std::string &out) {
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded d = utf8::decode_at(text, i);
        i += d.length;
        if (d.scalar == '\\' || d.scalar == '{' || d.scalar == '}') {
            out += '\\';
            out += static_cast<char>(d.scalar);
        } else if (d.scalar == '\n') {
            // The space ends the control word; without it, letters that follow would be read as
            // part of the word.
            out += "\\line ";
        } else if (d.scalar > 0x7F || d.scalar == '\r') {
            // Readers drop a raw carriage return, so it is written as a character number.
            append_utf16_escapes(d.scalar, out);
        } else {
            out += static_cast<char>(d.scalar);
        }
    }
}

// A font name must not end its table entry or group early.
void escape_font_name(std::string_view name, std::string &out) {
    for (std::size_t i = 0; i < name.size();) {
        const utf8::Decoded d = utf8::decode_at(name, i);
        i += d.length;
        if (d.scalar == '\\' || d.scalar == '{' || d.scalar == '}') {
            out += '\\';
            out += static_cast<char>(d.scalar);
        } else if (d.scalar == ';') {
            // A bare semicolon would end the entry, so it is written as its hex byte, which
            // read_font_table() takes as part of the name.
            out += "\\'3b";
        } else if (d.scalar > 0x7F) {
            append_utf16_escapes(d.scalar, out);
        } else {
            out += static_cast<char>(d.scalar);
        }
    }
}

// The colour table the writer builds, in order of first use; a colour is found
// again only when all four components are equal.
class ColorList {
public:
    std::size_t number_of(const Color &c) {
        // NaN has no place in the map's ordering and would corrupt lookups, so a colour with a NaN
        // component gets a new entry each time.
        const bool comparable = !std::isnan(c.r) && !std::isnan(c.g) && !std::isnan(c.b) && !std::isnan(c.a);
        // + 0.0 makes -0 and 0 one key, as they compare equal.
        const Key key{c.r + 0.0, c.g + 0.0, c.b + 0.0, c.a + 0.0};
        if (comparable) {
            if (auto it = numbers_.find(key); it != numbers_.end())
                return it->second;
        }
        colors_.push_back(c);
        // Stored after the push, so numbers start at 1; entry 0 is the empty one the header
        // writes.
        if (comparable)
            numbers_.emplace(key, colors_.size());
        return colors_.size();
    }
    const std::vector<Color> &colors() const { return colors_; }

private:
    using Key = std::array<double, 4>;
    std::vector<Color> colors_;
    std::map<Key, std::size_t> numbers_;
};

void write_paragraph_start(const ParagraphStyle &p, std::string &out) {
    // Clears what the previous paragraph set, so the zero values left out below really read as
    // zero.
    out += "\\pard";
    switch (p.alignment) {
    case ParagraphAlign::Start:
        out += "\\ql";
        break;
    case ParagraphAlign::Center:
        out += "\\qc";
        break;
    case ParagraphAlign::End:
        out += "\\qr";
        break;
    case ParagraphAlign::Justify:
        out += "\\qj";
        break;
    }
    // The list level is part of the indent: level 1 with no indent of its own gives 24 points,
    // written as "\li480".
    const double indent = written_indent(p);
    if (indent > 0)
        out += "\\li" + whole_number(indent * 20.0);
    if (p.space_before > 0)
        out += "\\sb" + whole_number(p.space_before * 20.0);
    if (p.space_after > 0)
        out += "\\sa" + whole_number(p.space_after * 20.0);
    switch (p.list.kind) {
    case ListMarker::Kind::None:
        // Each branch ends in a space to close the last control word, so a space that begins the
        // line's text is not swallowed.
        out += " ";
        break;
    case ListMarker::Kind::Bullet:
        // List markers go out as visible text and a tab, not as an RTF list.
        out += "\\bullet\\tab ";
        break;
    case ListMarker::Kind::Ordered:
        out += " " + std::to_string(p.list.number) + ".\\tab ";
        break;
    }
}

void write_segment(std::string_view text, const RunStyle &s, const BaseFont &base, ColorList &colors,
                   std::string &out) {
    // The piece is wrapped in a group of its own, so its formatting ends at the closing brace and
    // no word is needed to switch it off.
    std::string words;
    if (is_bold(s.font))
        words += "\\b";
    if (s.font.italic)
        words += "\\i";
    if (s.underline) {
        switch (s.underline->style) {
        case LineStyle::Single:
            words += "\\ul";
            break;
        case LineStyle::Double:
            words += "\\uldb";
            break;
        case LineStyle::Dotted:
            words += "\\uld";
            break;
        case LineStyle::Error:
            words += "\\ulwave";
            break;
        }
    }
    if (s.strikethrough)
        words += "\\strike";
    const bool own_size = s.font.font.kind == FontKind::System || s.font.font.kind == FontKind::Named;
    // Fonts of the other kinds take the base size. The floor of one point also catches NaN, since
    // fmax returns its other argument.
    const double size = std::fmax(s.font.scale * (own_size ? s.font.font.size : base.size), 1.0);
    // The base size is left out because the header sets it for the whole document.
    if (std::fabs(size - base.size) > 0.01)
        words += "\\fs" + whole_number(size * 2.0);
    if (s.foreground)
        words += "\\cf" + std::to_string(colors.number_of(*s.foreground));
    if (s.background)
        words += "\\highlight" + std::to_string(colors.number_of(*s.background));
    // Refers to the second entry of the font table that styled_to_rtf() writes, so the two must
    // change together.
    if (s.font.monospace)
        words += "\\f1";
    out += '{';
    // The space is added only after control words; on its own it would be read as text.
    if (!words.empty())
        out += words + " ";
    escape_text(text, out);
    out += '}';
}

} // namespace

StyledText rtf_to_styled(std::string_view rtf, const BaseFont &base) {
    return RtfParser(rtf, base).read();
}

std::string styled_to_rtf(const StyledText &styled, const BaseFont &base) {
    // Collected apart from the header, because the colour table is complete only when the last
    // piece has been written.
    std::string body;
    ColorList colors;
    for_each_line(styled, base.font, [&](const Line &line, auto &&pieces) {
        write_paragraph_start(line.style, body);
        pieces([&](std::string_view text, const RunStyle &style) {
            write_segment(text, style, base, colors, body);
        });
        body += "\\par\n";
    });

    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 ";
    if (base.font.kind == FontKind::Named)
        escape_font_name(base.font.family, out);
    else
        out += "Helvetica";
    // The semicolon right after "\colortbl" is the empty entry 0, so the first colour of the list
    // gets number 1, as number_of() returned it.
    out += ";}{\\f1 Courier New;}}{\\colortbl;";
    for (const Color &c : colors.colors()) {
        out += "\\red" + std::to_string(channel_byte_rounded(c.r)) + "\\green" +
               std::to_string(channel_byte_rounded(c.g)) + "\\blue" +
               std::to_string(channel_byte_rounded(c.b)) + ";";
    }
    // Stands outside the pieces' groups and so holds for the whole body; a base size of 12 gives
    // "\fs24".
    out += "}\\fs" + whole_number(base.size * 2.0) + "\n";
    out += body;
    out += "}";
    return out;
}

} // namespace zox_spec::styled_codec
