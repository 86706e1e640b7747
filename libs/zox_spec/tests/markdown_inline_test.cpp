#include "zox_spec/services/markdown/inline_parser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zox_spec {
namespace {

// A run in short form: its text, then the letters of its style (b bold,
// i italic, c code, s struck), then "->target" for a link.
std::string describe(const markdown::InlineText &out, const TextRun &run) {
    std::string s = out.text.substr(run.start, run.end - run.start) + "|";
    if (run.font.weight == FontWeight::Bold)
        s += "b";
    if (run.font.italic)
        s += "i";
    if (run.font.monospace)
        s += "c";
    if (run.strikethrough)
        s += "s";
    if (run.link)
        s += "->" + *run.link;
    return s;
}

std::vector<std::string> describe_all(const markdown::InlineText &out) {
    std::vector<std::string> all;
    for (const TextRun &run : out.runs)
        all.push_back(describe(out, run));
    return all;
}

// Runs are in order, inside the text, non-empty and never overlap.
void expect_well_formed(const markdown::InlineText &out, const std::string &input) {
    std::uint64_t last = 0;
    for (const TextRun &run : out.runs) {
        EXPECT_LT(run.start, run.end) << input;
        EXPECT_GE(run.start, last) << input;
        EXPECT_LE(run.end, out.text.size()) << input;
        last = run.end;
    }
}

// The parser only drops bytes (markup, escapes, targets): what it writes is a
// subsequence of its input, so nothing is ever written twice.
bool is_subsequence(const std::string &part, const std::string &whole) {
    std::size_t j = 0;
    for (char c : whole)
        if (j < part.size() && part[j] == c)
            ++j;
    return j == part.size();
}

TEST(MarkdownInline, Cases) {
    struct Case {
        std::string input;
        std::string text;
        std::vector<std::string> runs;
    };
    const std::vector<Case> cases = {
        {"plain text", "plain text", {}},
        {"a **b** c", "a b c", {"b|b"}},
        {"__b__", "b", {"b|b"}},
        {"*i* and _j_", "i and j", {"i|i", "j|i"}},
        {"`a*b_c`", "a*b_c", {"a*b_c|c"}},
        {"~~gone~~", "gone", {"gone|s"}},
        {"a ~ b", "a ~ b", {}},
        {"\\*lit\\*", "*lit*", {}},
        {"`\\``", "`", {"`|c"}},
        {"*unclosed", "*unclosed", {}},
        {"**a*", "*a", {"a|i"}},
        {"**a *b* c**", "a b c", {"a |b", "b|bi", " c|b"}},
        {"*a **b", "a *b", {"a |i"}},
        {"[site](https://x.org/a)", "site", {"site|->https://x.org/a"}},
        {"[ t ](  spaced  )", " t ", {" t |->spaced"}},
        {"[*a* b](u)", "a b", {"a|i->u", " b|->u"}},
        {"**[a](u)**", "a", {"a|b->u"}},
        {"[a] (x)", "[a] (x)", {}},
        {"[a]b](x)", "[a]b](x)", {}},
        {"[a\\](x)", "[a](x)", {}},
        {"[a](x", "[a](x", {}},
        {"[](x)", "", {}},
        // A link inside a label: the inner one is the link, the outer "[" stays.
        {"[a [b](y) c](x)", "[a b c](x)", {"b|->y"}},
        // A span opened in a label tests its own closer first, so the
        // label's "]" does not end it; when it closes past the "]", the link
        // fails and its "[" is text.
        {"[a *b](x) c*", "[a b](x) c", {"b](x) c|i"}},
        {"[*a](x)*", "[a](x)", {"a](x)|i"}},
        {"[*]()*", "[]()", {"]()|i"}},
        {"[_]()_", "[]()", {"]()|i"}},
        {"[~~]()~~", "[]()", {"]()|s"}},
        {"[`]()`", "[]()", {"]()|c"}},
        {"[*](*)", "[]()", {"](|i"}},
        {"[**a](x)**", "[a](x)", {"a](x)|b"}},
        // Without a closer past the label the span is text and the link holds.
        {"[*a](x)", "*a", {"*a|->x"}},
        {"[*a*](x)", "a", {"a|i->x"}},
        {"[a*](x) b", "a* b", {"a*|->x"}},
        // Nor can a span that fails give the label's "]" to the link later: it
        // is read again without its opener.
        {"[*a `*` ](x)", "*a * ", {"*a |->x", "*|c->x", " |->x"}},
        // Brackets inside code spans do not count for the link test.
        {"[`[`]()", "[", {"[|c->"}},
        {"[`]`](u)", "]", {"]|c->u"}},
        {"[a `]` b](u)", "a ] b", {"a |->u", "]|c->u", " b|->u"}},
        {"[`[` [b](y)](x)", "[[ b](x)", {"[|c", "b|->y"}},
        {"[a `x`[b](y)", "[a xb", {"x|c", "b|->y"}},
        {"[`a](x)", "`a", {"`a|->x"}},
        {"[``](x)", "", {}},
        {"[\\`]`](x)", "[`]`](x)", {}},
        {"[`\\`]`](u)", "`]", {"`]|c->u"}},
        // An opener whose closer was taken by a nested span stays literal.
        {"_a *b_ c*", "_a b_ c", {"b_ c|i"}},
        // And what followed it is read again without it: a failed bold gives
        // back its first "*", and the second opens on its own.
        {"**a*b**", "*ab**", {"a|i"}},
        {"**bold *italic** text*", "*bold italic* text", {"bold |i", " text|i"}},
        {"*a `*` b", "*a * b", {"*|c"}},
    };
    for (const Case &c : cases) {
        markdown::InlineText out = markdown::parse(c.input, Font(FontKind::Body));
        EXPECT_EQ(out.text, c.text) << c.input;
        EXPECT_EQ(describe_all(out), c.runs) << c.input;
        expect_well_formed(out, c.input);
    }
}

// The inline rules read directly, without the parser's bounds: each span is
// read recursively from its opener, tests its own closer first at every
// position, and is undone when the text ends before it closes. A link label
// closes only at the "]" its opening test found (the first outside code
// spans); a label read past that "]" fails as well. Exponential at worst, so
// for short texts only. Gives the style of each output byte, in the letters
// of `describe`, "" for plain text.
class InlineModel {
public:
    explicit InlineModel(std::string_view in) : in_(in) {}

    std::pair<std::string, std::vector<std::string>> run() {
        std::size_t pos = 0;
        read(pos, Style{}, Closer{});
        return {text_, styles_};
    }

private:
    struct Style {
        bool bold = false, italic = false, code = false, strike = false;
        std::optional<std::string> link;

        std::string letters() const {
            std::string s =
                std::string(bold ? "b" : "") + (italic ? "i" : "") + (code ? "c" : "") + (strike ? "s" : "");
            return link ? s + "->" + *link : s;
        }
    };
    struct Closer {
        std::string text;         // empty for the top level and links
        std::size_t close = npos; // links: the label's "]"
        std::size_t resume = 0;   // links: after the target's ")"
    };
    static constexpr std::size_t npos = std::string_view::npos;

    static bool punct(char c) { return c > 0x20 && c < 0x7F && !std::isalnum(static_cast<unsigned char>(c)); }
    bool escape_at(std::size_t i) const { return in_[i] == '\\' && i + 1 < in_.size() && punct(in_[i + 1]); }

    void emit(char c, const Style &style) {
        text_ += c;
        styles_.push_back(style.letters());
    }

    // Reads until the closer; false when the span fails.
    bool read(std::size_t &pos, const Style &style, const Closer &closer) {
        const std::size_t n = in_.size();
        const bool top = closer.text.empty() && closer.close == npos;
        while (true) {
            if (closer.close != npos) {
                if (pos == closer.close) {
                    pos = closer.resume;
                    return true;
                }
                if (pos > closer.close)
                    return false;
            } else if (!closer.text.empty() && in_.substr(pos).starts_with(closer.text)) {
                pos += closer.text.size();
                return true;
            }
            if (pos >= n)
                return top;
            const char c = in_[pos];
            const char next = pos + 1 < n ? in_[pos + 1] : '\0';
            if (escape_at(pos)) {
                emit(next, style);
                pos += 2;
            } else if (style.code) {
                emit(c, style);
                ++pos;
            } else if ((c == '*' || c == '_') && next == c) {
                Style inner = style;
                inner.bold = true;
                attempt(pos, 2, 1, style, inner, Closer{std::string(2, c)});
            } else if (c == '*' || c == '_') {
                Style inner = style;
                inner.italic = true;
                attempt(pos, 1, 1, style, inner, Closer{std::string(1, c)});
            } else if (c == '`') {
                Style inner = style;
                inner.code = true;
                attempt(pos, 1, 1, style, inner, Closer{"`"});
            } else if (c == '~' && next == '~') {
                Style inner = style;
                inner.strike = true;
                attempt(pos, 2, 2, style, inner, Closer{"~~"});
            } else if (c == '[') {
                Closer label;
                std::string target;
                if (link_test(pos, label, target)) {
                    Style inner = style;
                    if (!inner.link)
                        inner.link = target;
                    attempt(pos, 1, 1, style, inner, label);
                } else {
                    emit(c, style);
                    ++pos;
                }
            } else {
                emit(c, style);
                ++pos;
            }
        }
    }

    // Reads the span that opens at `pos`, or undoes it and writes `literal`
    // bytes of its opener as text.
    void attempt(std::size_t &pos, std::size_t length, std::size_t literal, const Style &outer,
                 const Style &inner, const Closer &closer) {
        const std::size_t mark = text_.size();
        std::size_t p = pos + length;
        if (read(p, inner, closer)) {
            pos = p;
            return;
        }
        text_.resize(mark);
        styles_.resize(mark);
        for (std::size_t k = 0; k < literal; ++k)
            emit(in_[pos + k], outer);
        pos += literal;
    }

    // The first "]" after the "[" outside code spans (backticks paired in
    // order), with no "[" outside code spans before it, followed by "(" and
    // a later ")".
    bool link_test(std::size_t open, Closer &label, std::string &target) const {
        const std::size_t n = in_.size();
        std::size_t i = open + 1;
        while (i < n && in_[i] != ']') {
            if (in_[i] == '[')
                return false;
            if (escape_at(i)) {
                i += 2;
                continue;
            }
            if (in_[i] == '`') {
                std::size_t j = i + 1;
                while (j < n && in_[j] != '`')
                    j += escape_at(j) ? 2 : 1;
                if (j < n) {
                    i = j + 1;
                    continue;
                }
            }
            ++i;
        }
        if (i + 1 >= n || in_[i + 1] != '(')
            return false;
        const std::size_t paren = in_.find(')', i + 2);
        if (paren == npos)
            return false;
        std::string_view t = in_.substr(i + 2, paren - i - 2);
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
            t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
            t.remove_suffix(1);
        target = std::string(t);
        label.close = i;
        label.resume = paren + 1;
        return true;
    }

    std::string_view in_;
    std::string text_;
    std::vector<std::string> styles_;
};

// The style of each output byte as the parser gives it.
std::vector<std::string> byte_styles(const markdown::InlineText &out) {
    std::vector<std::string> styles(out.text.size());
    for (const TextRun &run : out.runs) {
        const std::string d = describe(out, run);
        const std::string letters = d.substr(d.find('|', run.end - run.start) + 1);
        for (std::uint64_t i = run.start; i < run.end && i < styles.size(); ++i)
            styles[i] = letters;
    }
    return styles;
}

TEST(MarkdownInline, AgreesWithTheRulesReadDirectly) {
    // The cases above, and short random texts of the characters that matter.
    const std::vector<std::string> fixed = {
        "[*]()*",   "[_]()_",    "[~~]()~~",        "[`]()`",
        "[*](*)",   "[`[`]()",   "[*a](x)*",        "[a *b](x) c*",
        "**a*b**",  "_a *b_ c*", "[a [b](y) c](x)", "[*a `*` ](x)",
        "[`]`](u)", "[a\\](x)",  "*a `*` b",        "**bold *italic** text*",
    };
    for (const std::string &input : fixed) {
        markdown::InlineText out = markdown::parse(input, Font());
        auto [text, styles] = InlineModel(input).run();
        EXPECT_EQ(out.text, text) << input;
        EXPECT_EQ(byte_styles(out), styles) << input;
    }
    const std::string alphabet = "*_`~[]()\\a ";
    std::mt19937 rng(11);
    for (int round = 0; round < 40000; ++round) {
        std::string input;
        std::size_t len = rng() % 13;
        for (std::size_t i = 0; i < len; ++i)
            input += alphabet[rng() % alphabet.size()];
        markdown::InlineText out = markdown::parse(input, Font());
        auto [text, styles] = InlineModel(input).run();
        ASSERT_EQ(out.text, text) << input;
        ASSERT_EQ(byte_styles(out), styles) << input;
    }
}

TEST(MarkdownInline, RunStyleFields) {
    Font base = Font::named(13, "Inter");
    markdown::InlineText out = markdown::parse("~~[**x**](t)~~", base);
    ASSERT_EQ(out.runs.size(), 1u);
    const TextRun &run = out.runs[0];
    EXPECT_EQ(run.font.font, base);
    EXPECT_EQ(run.font.scale, 1.0);
    EXPECT_EQ(run.font.weight, FontWeight::Bold);
    EXPECT_FALSE(run.font.italic);
    EXPECT_EQ(run.link, "t");
    EXPECT_EQ(run.foreground, Ink::system(SystemColor::Link));
    EXPECT_FALSE(run.background);
    EXPECT_EQ(run.underline, TextLine{});
    EXPECT_EQ(run.strikethrough, TextLine{});

    markdown::InlineText plain = markdown::parse("*x*", base);
    ASSERT_EQ(plain.runs.size(), 1u);
    EXPECT_FALSE(plain.runs[0].foreground);
    EXPECT_FALSE(plain.runs[0].underline);
    EXPECT_FALSE(plain.runs[0].font.weight);
}

TEST(MarkdownInline, InvalidUtf8TargetIsNoLink) {
    std::string input = "[a](\xff)";
    markdown::InlineText out = markdown::parse(input, Font());
    EXPECT_EQ(out.text, input);
    EXPECT_TRUE(out.runs.empty());
}

TEST(MarkdownInline, RandomInputsNeverRepeatText) {
    const std::string alphabet = "*_`~[]()\\ab ";
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        std::string input;
        std::size_t len = rng() % 24;
        for (std::size_t i = 0; i < len; ++i)
            input += alphabet[rng() % alphabet.size()];
        markdown::InlineText out = markdown::parse(input, Font());
        ASSERT_TRUE(is_subsequence(out.text, input)) << input << " -> " << out.text;
        expect_well_formed(out, input);
    }
}

// Openers with and without closers, nested as deep as the input allows: the
// parse stays linear and never recurses. The bound is far above the few
// milliseconds each takes, and far below what a quadratic parse would need.
TEST(MarkdownInline, LongLinesOfOpenersStayLinear) {
    const std::size_t size = 100 * 1024;
    auto repeat = [&](const std::string &unit) {
        std::string s;
        while (s.size() < size)
            s += unit;
        return s;
    };
    std::vector<std::string> inputs = {
        repeat("*_"),
        repeat("*_~~`"),
        repeat("**__"),
        repeat("["),
        repeat("[]("),
        repeat("[a](") + ")",
        repeat("*"),
        repeat("\\*_"),
        repeat("[*_](x)"),
        // Spans whose closers nested spans take, so each would be read again.
        repeat("**a*"),
        repeat("*`*`"),
        repeat("**~~a*b~~**"),
        // Spans in link labels that close past the label's "]", and code
        // spans the link test has to step over.
        repeat("[*](x)"),
        repeat("[*]()*"),
        repeat("[_a](x)"),
        repeat("[`a`"),
        repeat("[`[`]("),
        repeat("[ `a` `b`"),
        repeat("`[`"),
        repeat("[`]`*"),
        std::string(31, '*') + repeat("`*[`"),
        "[" + repeat("`a` ") + "](x)",
        "[" + repeat("`a` ") + "](x)*",
    };
    std::string nested = repeat("*_") + std::string("_*");
    nested += std::string(nested.rbegin(), nested.rend());
    inputs.push_back(nested);
    inputs.push_back(repeat("[a ") + repeat("](x) "));
    for (const std::string &input : inputs) {
        auto start = std::chrono::steady_clock::now();
        markdown::InlineText out = markdown::parse(input, Font());
        auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed, std::chrono::seconds(2)) << input.substr(0, 16);
        EXPECT_TRUE(is_subsequence(out.text, input));
        expect_well_formed(out, input.substr(0, 16));
    }
}

TEST(MarkdownInline, NestingIsCapped) {
    std::string open, close;
    for (std::size_t i = 0; i < 40; ++i) {
        open += i % 2 ? "_" : "*";
        close.insert(close.begin(), i % 2 ? '_' : '*');
    }
    markdown::InlineText out = markdown::parse(open + "x" + close, Font());
    // Thirty-two spans open; the rest of the openers are text.
    std::size_t literal = 0;
    for (char c : out.text)
        literal += c == '*' || c == '_';
    EXPECT_GT(literal, 0u);
    EXPECT_NE(out.text.find('x'), std::string::npos);
}

} // namespace
} // namespace zox_spec
