/*
 * Runs Fluent source text through the parser and the bundle and checks both the formatted strings
 * and the errors. build parses a text and loads it into a Bundle, and fmt looks up one message or
 * attribute there and formats it. Syntax errors are kept from parsing, while formatting errors go
 * into a vector that the caller hands to fmt, so the two kinds are counted apart. Each test builds
 * its own bundles and shares only the constants and helpers at the top.
 */
#include "zox_localization/fluent/bundle.h"
#include "zox_localization/fluent/parser.h"

#include <gtest/gtest.h>

using namespace zox_localization::fluent;

namespace {

// First strong isolate and pop directional isolate, the pair that the bundle puts around a
// placeable. They are invisible when printed, so a failed comparison can show two strings that
// look the same.
const std::string FSI = "\u2068";
const std::string PDI = "\u2069";

// Keeps the parse errors beside the bundle, because the bundle is given only the parsed resource.
struct Built {
    Bundle bundle;
    std::vector<ParseError> errors;
};

// Some callers pass a temporary string that is gone once this returns, so the bundle must not
// depend on ftl staying alive.
Built build(std::string_view ftl, std::string locale = "en") {
    ParseResult parsed = parse(ftl);
    // The errors and the resource are separate members of the parse result, so moving one out here
    // leaves the other intact for the next line.
    Built b{Bundle(std::move(locale)), std::move(parsed.errors)};
    b.bundle.add_resource(std::move(parsed.resource));
    return b;
}

// Formats "id" or "id.attr"; "<none>" when there is nothing to format.
std::string fmt(const Bundle &bundle, std::string_view id, const FluentArgs *args = nullptr,
                std::vector<std::string> *errors = nullptr) {
    // Splits at the first dot: "withattr.tooltip" asks message "withattr" for attribute "tooltip".
    // With no dot, find returns npos and substr(0, npos) is the whole id.
    auto dot = id.find('.');
    const Entry *msg = bundle.message(id.substr(0, dot));
    if (!msg)
        return "<none>";
    const Pattern *p = dot == std::string_view::npos ? (msg->value ? &*msg->value : nullptr)
                                                     : msg->attribute(id.substr(dot + 1));
    return p ? bundle.format_pattern(*p, args, errors) : "<none>";
}

} // namespace

TEST(FluentSyntax, PatternsAttributesAndWhitespace) {
    // In "block" the indentation shared by the continuation lines, four spaces, is removed, so the
    // line indented by six keeps two. The blank line stays as an empty line, trailing spaces are
    // dropped and CRLF becomes a plain newline. "unindented" shows that a placeable may open at
    // column 0 and still belong to the message above it.
    auto b =
        build("# a comment\n"
              "## group comment\n"
              "plain = Hello world   \n"
              "block =\n"
              "    First line\n"
              "      indented more\n"
              "\n"
              "    after a blank line\n"
              "inline = Start\n"
              "    continued\n"
              "withattr = Value\n"
              "    .tooltip = Tip text\n"
              "    .label = Label\n"
              "onlyattr =\n"
              "    .title = Title\n"
              "crlf = one\r\n"
              "  two\r\n"
              "escapes = {\"\\\"q\\\\ \\u00E9\\U01F600\"}\n"
              "braces = a {\"{\"} b\n"
              "unindented =\n{ \"placeable\" } at column 0\n"
              "huge = { 1000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
              "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
              "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
              "000000000000000000000000000000000000000000000000000000000000000000000000000000 }\n");
    // Checked before the texts, so that a rejected entry shows up as a syntax error and not only
    // as a missing message.
    EXPECT_TRUE(b.errors.empty());
    // "huge" holds a number literal beyond the range of a double: it parses without error and is
    // shown as "inf".
    struct Case {
        const char *id;
        std::string want;
    } cases[] = {
        {"plain", "Hello world"},
        {"block", "First line\n  indented more\n\nafter a blank line"},
        {"inline", "Start\ncontinued"},
        {"withattr", "Value"},
        {"withattr.tooltip", "Tip text"},
        {"withattr.label", "Label"},
        {"withattr.nope", "<none>"},
        {"onlyattr", "<none>"},
        {"onlyattr.title", "Title"},
        {"crlf", "one\ntwo"},
        {"escapes", "\"q\\ \u00E9\U0001F600"},
        {"braces", "a " + FSI + "{" + PDI + " b"},
        {"unindented", FSI + "placeable" + PDI + " at column 0"},
        {"huge", "inf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fmt(b.bundle, c.id), c.want) << c.id;
}

TEST(FluentSyntax, MalformedEntriesBecomeJunkAndTheRestSurvives) {
    // The error count is exact: a broken entry counts once, however much text it swallows, and
    // parsing resumes at the next line that can start an entry. In the fourth case "novalue" has
    // nothing after its equals sign and "also" has a stray brace, which makes two. The second case
    // has none, because an indented line simply continues the value above it.
    struct Case {
        const char *ftl;
        std::size_t errors;
        const char *good; // a message that must still format
        const char *text;
    } cases[] = {
        {"bad = {\ngood = Fine\n", 1, "good", "Fine"},
        {"good = Fine\n  indented junk at entry start\n", 0, "good", "Fine\nindented junk at entry start"},
        {"!bogus\ngood = Fine\n", 1, "good", "Fine"},
        {"good = Fine\nnovalue =\nalso = x }\n", 2, "good", "Fine"},
        {"sel = { $n ->\n [one] x\n}\ngood = Fine\n", 1, "good", "Fine"},
        {"two = { $n ->\n *[one] x\n *[other] y\n}\ngood = Fine\n", 1, "good", "Fine"},
        {"call = { lower(1) }\ngood = Fine\n", 1, "good", "Fine"},
        {"ref = { -term.attr }\ngood = Fine\n", 1, "good", "Fine"},
        {"str = { \"open\n}\ngood = Fine\n", 1, "good", "Fine"},
        {"esc = { \"\\q\" }\ngood = Fine\n", 1, "good", "Fine"},
        {"-term =\n    .attr = x\ngood = Fine\n", 1, "good", "Fine"},
        {"#bad comment\ngood = Fine\n", 1, "good", "Fine"},
        {"good = Fine\nlast = { $x", 1, "good", "Fine"},
        {"\xFF\xFE = x\ngood = Fine\n", 1, "good", "Fine"},
        {"good = Fi\xC3ne\n", 0, "good", "Fi\xC3ne"}, // bytes pass through untouched
    };
    for (const auto &c : cases) {
        auto b = build(c.ftl);
        EXPECT_EQ(b.errors.size(), c.errors) << c.ftl;
        EXPECT_EQ(fmt(b.bundle, c.good), c.text) << c.ftl;
    }
}

TEST(FluentSyntax, HostileNestingIsAnErrorNotACrash) {
    // A parser that recursed once per brace with no limit would exhaust the stack on 100,000
    // levels. The whole entry must instead cost one error, and the next message must still load.
    std::string deep =
        "deep = " + std::string(100000, '{') + "$x" + std::string(100000, '}') + "\nok = yes\n";
    auto b = build(deep);
    EXPECT_EQ(b.errors.size(), 1u);
    EXPECT_EQ(fmt(b.bundle, "ok"), "yes");
    // Function calls nest through their arguments and not through braces, so the limit has to
    // count them as well. These 5000 calls are never closed.
    std::string calls = "calls = {";
    for (int i = 0; i < 5000; ++i)
        calls += "F(";
    auto c = build(calls + "\nok = yes\n");
    EXPECT_EQ(c.errors.size(), 1u);
    EXPECT_EQ(fmt(c.bundle, "ok"), "yes");
    // Selectors nest through their variants' patterns.
    std::string selects = "selects = ";
    // Each round opens a selector inside the default variant of the one before it, so the nesting
    // runs through patterns and again nothing is closed.
    for (int i = 0; i < 100000; ++i)
        selects += "{ $x ->\n *[a] ";
    auto s = build(selects + "x\nok = yes\n");
    EXPECT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(fmt(s.bundle, "ok"), "yes");
    // The counterpart to the limit: two nested selectors are ordinary input. No arguments are
    // given, so both fall to their default variants, and the result has no isolation marks because
    // each selector is the only element of its pattern.
    auto shallow = build("two = { $x ->\n *[a] { $y ->\n *[b] deep\n }\n}\n");
    EXPECT_TRUE(shallow.errors.empty());
    EXPECT_EQ(fmt(shallow.bundle, "two"), "deep");
}

TEST(FluentFormat, PlaceablesAreIsolatedOnlyAmongOtherElements) {
    // Every kind of placeable is wrapped: a referenced message or term may be
    // written in the other direction from the text around it.
    auto b = build("hello = Hello { $name }\n"
                   "only = { $name }\n"
                   "ref = See { hello }\n"
                   "zox-app-name = Zox\n"
                   "about = About {zox-app-name}\n"
                   "onlyref = { hello }\n"
                   "lit = A { \"b\" } c\n"
                   "-brand = Zox\n"
                   "term = Use { -brand } now\n"
                   "attr = Say { attr.tip }\n"
                   "    .tip = hi\n"
                   "num = { 5 } items\n"
                   "nested = x { { $name } }\n"
                   "sel = Got { $name ->\n *[other] it\n}\n"
                   "two = { $name }{ -brand }\n");
    FluentArgs args;
    args.set("name", Value("Ann"));
    // A pattern made of one placeable gets no marks of its own, but marks from inside stay:
    // "onlyref" shows the pair that "hello" puts around the name, and "ref" adds a second pair
    // around the whole. A placeable directly inside another, as in "nested", yields one pair, not
    // two. In "two" there is no text, yet two elements are enough for each to be wrapped.
    struct Case {
        const char *id;
        std::string want;
    } cases[] = {
        {"hello", "Hello " + FSI + "Ann" + PDI},
        {"only", "Ann"},
        {"ref", "See " + FSI + "Hello " + FSI + "Ann" + PDI + PDI},
        {"about", "About " + FSI + "Zox" + PDI},
        {"onlyref", "Hello " + FSI + "Ann" + PDI},
        {"lit", "A " + FSI + "b" + PDI + " c"},
        {"term", "Use " + FSI + "Zox" + PDI + " now"},
        {"attr", "Say " + FSI + "hi" + PDI},
        {"num", FSI + "5" + PDI + " items"},
        {"nested", "x " + FSI + "Ann" + PDI},
        {"sel", "Got " + FSI + "it" + PDI},
        {"two", FSI + "Ann" + PDI + FSI + "Zox" + PDI},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fmt(b.bundle, c.id, &args), c.want) << c.id;
    // Changes the bundle for later formatting, so it has to come after the cases that expect
    // marks.
    b.bundle.set_use_isolating(false);
    EXPECT_EQ(fmt(b.bundle, "hello", &args), "Hello Ann");
    EXPECT_EQ(fmt(b.bundle, "ref", &args), "See Hello Ann");
}

// The number itself is tried before its plural category, so 0 gives "no items" in English, where
// its category would be "other". "literal" and "plain" differ only in the digits shown: English
// puts 1 in "one" but 1.0 in "other".
TEST(FluentFormat, SelectorsUsePluralRulesOfTheShownNumber) {
    const char *ftl = "items = { $n ->\n"
                      "    [0] no items\n"
                      "    [zero] zero form\n"
                      "    [one] one item\n"
                      "    [two] two form\n"
                      "    [few] few form\n"
                      "    [many] many form\n"
                      "   *[other] { $n } items\n"
                      "}\n"
                      "literal = { 1.0 ->\n  [one] one\n *[other] other\n}\n"
                      "plain = { 1 ->\n  [one] one\n *[other] other\n}\n"
                      "str = { $s ->\n  [masc] he\n *[other] they\n}\n";
    auto en = build(ftl, "en");
    auto ar = build(ftl, "ar");
    EXPECT_TRUE(en.errors.empty());
    // The same source is loaded for two languages, so a different variant can come only from the
    // bundle's locale. Arabic uses "two" for 2, "few" for 3, "many" for 11 and "other" for 100;
    // English uses "other" for 2 and 1.5.
    struct Case {
        const Bundle *bundle;
        double n;
        std::string want;
    } cases[] = {
        {&en.bundle, 0, "no items"},
        {&en.bundle, 1, "one item"},
        {&en.bundle, 2, FSI + "2" + PDI + " items"},
        {&en.bundle, 1.5, FSI + "1.5" + PDI + " items"},
        {&ar.bundle, 1, "one item"},
        {&ar.bundle, 2, "two form"},
        {&ar.bundle, 3, "few form"},
        {&ar.bundle, 11, "many form"},
        {&ar.bundle, 100, FSI + "100" + PDI + " items"},
    };
    for (const auto &c : cases) {
        FluentArgs args;
        args.set("n", Value(c.n));
        EXPECT_EQ(fmt(*c.bundle, "items", &args), c.want) << c.n;
    }
    EXPECT_EQ(fmt(en.bundle, "literal"), "other");
    EXPECT_EQ(fmt(en.bundle, "plain"), "one");
    FluentArgs s;
    s.set("s", Value("masc"));
    EXPECT_EQ(fmt(en.bundle, "str", &s), "he");
    s.set("s", Value("one"));
    EXPECT_EQ(fmt(en.bundle, "str", &s), "they"); // text is never a plural category
    std::vector<std::string> errors;
    // Here $s is not supplied at all. The default variant is still chosen, but unlike a value that
    // matches no variant, the missing argument is reported.
    EXPECT_EQ(fmt(en.bundle, "str", nullptr, &errors), "they");
    EXPECT_EQ(errors.size(), 1u);
}

TEST(FluentFormat, TermsTakeOnlyTheirOwnArguments) {
    auto b = build("-brand = { $case ->\n"
                   "    [gen] Zoxes\n"
                   "   *[nom] Zox\n"
                   "}\n"
                   "    .gender = neuter\n"
                   "-leak = { $name }\n"
                   "gen = Of { -brand(case: \"gen\") }\n"
                   "nom = { -brand }\n"
                   "gender = { -brand.gender ->\n  [neuter] it\n *[other] they\n}\n"
                   "leak = x { -leak }\n");
    FluentArgs args;
    // These are arguments of the message, and they must not reach the term. "gen" passes its own
    // case to -brand and gets "Zoxes"; "nom" passes none and gets the default "Zox", although case
    // is "gen" here.
    args.set("case", Value("gen"));
    args.set("name", Value("Ann"));
    EXPECT_EQ(fmt(b.bundle, "gen", &args), "Of " + FSI + "Zoxes" + PDI);
    EXPECT_EQ(fmt(b.bundle, "nom", &args), "Zox");
    EXPECT_EQ(fmt(b.bundle, "gender"), "it");
    std::vector<std::string> errors;
    EXPECT_EQ(fmt(b.bundle, "leak", &args, &errors), "x " + FSI + "{$name}" + PDI);
    EXPECT_TRUE(errors.empty());
}

TEST(FluentFormat, BrokenReferencesShowAStandInAndReportErrors) {
    auto b = build("var = a { $missing } b\n"
                   "msg = a { nope } b\n"
                   "attr = a { var.nope } b\n"
                   "term = a { -nope } b\n"
                   "fn = a { NOPE() } b\n"
                   "cycle = a { cycle2 } b\n"
                   "cycle2 = c { cycle } d\n"
                   "self = x { self }\n");
    struct Case {
        const char *id;
        std::string want;
    } cases[] = {
        {"var", "a " + FSI + "{$missing}" + PDI + " b"},
        {"msg", "a " + FSI + "{nope}" + PDI + " b"},
        {"attr", "a " + FSI + "{var.nope}" + PDI + " b"},
        {"term", "a " + FSI + "{-nope}" + PDI + " b"},
        {"fn", "a " + FSI + "{NOPE()}" + PDI + " b"},
        {"cycle", "a " + FSI + "c " + FSI + "{???}" + PDI + " d" + PDI + " b"},
        {"self", "x " + FSI + "{???}" + PDI},
    };
    for (const auto &c : cases) {
        std::vector<std::string> errors;
        EXPECT_EQ(fmt(b.bundle, c.id, nullptr, &errors), c.want) << c.id;
        EXPECT_FALSE(errors.empty()) << c.id;
    }
}

TEST(FluentFormat, ExpansionIsBounded) {
    std::string ftl = "m0 = x\n";
    // Each message contains the previous one twice, so m29 would expand to 2^29, or 536,870,912,
    // copies of "x". There is no cycle here, so cycle detection alone would not stop it.
    for (int i = 1; i < 30; ++i)
        ftl +=
            "m" + std::to_string(i) + " = {m" + std::to_string(i - 1) + "}{m" + std::to_string(i - 1) + "}\n";
    auto b = build(ftl);
    std::vector<std::string> errors;
    std::string out = fmt(b.bundle, "m29", nullptr, &errors);
    EXPECT_LT(out.size(), 1000u);
    EXPECT_FALSE(errors.empty());
}

TEST(FluentFormat, FunctionsGetResolvedArguments) {
    auto b = build("call = { ECHO($x, 2.50, \"s\", opt: \"v\", n: 3) }\n"
                   "dup = first\n"
                   "dup = second\n");
    std::string seen;
    // Records what arrives: three positional values and the two named ones. The literal 2.50 keeps
    // its trailing zero, so the written precision travels with the number. The dereferences are
    // unchecked and rely on the exact argument types in "call".
    b.bundle.add_function("ECHO", [&](std::span<const Value> pos, const FluentArgs &named) -> Value {
        seen = std::to_string(pos.size()) + ":" + pos[1].number()->plain() + ":" + *pos[2].string() + ":" +
               *named.get("opt")->string() + ":" + named.get("n")->number()->plain();
        return pos[0];
    });
    // Registering a taken name returns false and leaves the first function in place, as the
    // formatting below confirms. Messages behave alike: "first" wins over the later "dup".
    EXPECT_FALSE(b.bundle.add_function("ECHO", {}));
    FluentArgs args;
    args.set("x", Value("X"));
    EXPECT_EQ(fmt(b.bundle, "call", &args), "X");
    EXPECT_EQ(seen, "3:2.50:s:v:3");
    EXPECT_EQ(fmt(b.bundle, "dup"), "first");
}

TEST(FluentSyntax, NulBytesAreText) {
    // The length is given because a view built from the bare literal would end at the NUL byte. It
    // counts 10 bytes for the first line and 12 for the second, so it must change with the text.
    auto b = build(std::string_view("nul = a\0b\ngood = Fine\n", 22));
    EXPECT_TRUE(b.errors.empty());
    EXPECT_EQ(fmt(b.bundle, "nul"), std::string("a\0b", 3));
    EXPECT_EQ(fmt(b.bundle, "good"), "Fine");
}
