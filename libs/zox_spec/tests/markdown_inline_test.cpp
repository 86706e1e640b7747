#include "zox_spec/markdown/inline_parser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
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
        // Emphasis may not run past the label's "]".
        {"[a *b](x) c*", "a *b c*", {"a *b|->x"}},
        {"[*a](x)*", "*a*", {"*a|->x"}},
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
