// Route text: parsing, building and escaping, and the parameters of the
// current route.
#include "nav_support.h"

#include "zox_core/nav/nav.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using Segments = std::vector<std::string>;

// Splitting comes before decoding, which is why a%2Fb remains one segment. The first ? ends the
// path and the first = ends a key, so later ones belong to the value: k=a=b gives "a=b". Empty
// segments and empty pairs are dropped, while a key without = gets an empty value.
TEST(NavRoutes, Parses) {
    struct Case {
        const char *route;
        Segments segments;
        nav::RouteParams pairs;
    };
    const std::vector<Case> cases{
        {"", {}, {}},
        {"/", {}, {}},
        {"//", {}, {}},
        {"a//b/", {"a", "b"}, {}},
        {"a/b?x=1&&y", {"a", "b"}, {{"x", "1"}, {"y", ""}}},
        {"p?k=a=b", {"p"}, {{"k", "a=b"}}},
        {"p?k=1?z", {"p"}, {{"k", "1?z"}}},
        {"?k=v", {}, {{"k", "v"}}},
        {"p?", {"p"}, {}},
        {"p?&&", {"p"}, {}},
        {"a%2Fb/c", {"a/b", "c"}, {}}, // an escaped slash stays inside its segment
        {"q?a%3Db=c%26d", {"q"}, {{"a=b", "c&d"}}},
        {"k?x=1&x=2", {"k"}, {{"x", "1"}, {"x", "2"}}}, // repeated keys kept in order
    };
    for (const Case &c : cases) {
        auto [segments, pairs] = nav::parse_route(c.route);
        EXPECT_EQ(segments, c.segments) << c.route;
        EXPECT_EQ(pairs, c.pairs) << c.route;
    }
}

TEST(NavRoutes, Decodes) {
    struct Case {
        const char *text;
        const char *decoded;
    };
    // An escape without two hex digits is kept as written and scanning goes on at the next
    // character: in %%41 the first % stays and %41 becomes A. Bytes that are not valid UTF-8
    // become U+FFFD, and + is not a space. One expected literal is split in two so that its \xBD
    // does not swallow the following b as another hex digit.
    const std::vector<Case> cases{
        {"%2f", "/"},
        {"%2F", "/"},
        {"%zz", "%zz"},
        {"%4", "%4"},
        {"a%", "a%"},
        {"%%41", "%A"},
        {"%C3%A9", "\xC3\xA9"},
        {"%FF", "\xEF\xBF\xBD"},
        {"a%FFb%C3", "a\xEF\xBF\xBD"
                     "b\xEF\xBF\xBD"},
        {"+%20", "+ "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nav::percent_decode(c.text), c.decoded) << c.text;
}

TEST(NavRoutes, EncodesOnlyTheFiveRouteBytes) {
    struct Case {
        const char *text;
        const char *encoded;
    };
    const std::vector<Case> cases{
        {"%&/=?", "%25%26%2F%3D%3F"},
        {"a b#+\t", "a b#+\t"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nav::percent_encode(c.text), c.encoded) << c.text;

    struct RouteCase {
        Segments segments;
        nav::RouteParams pairs;
        const char *route;
    };
    // The = is written even when a key or value is empty, giving k= and =v. A query without
    // segments starts directly with the question mark.
    const std::vector<RouteCase> routes{
        {{"a/b", "c"}, {{"q", "x&y"}}, "a%2Fb/c?q=x%26y"},
        {{}, {}, ""},
        {{}, {{"k", "v"}}, "?k=v"},
        {{"a"}, {{"k", ""}, {"", "v"}}, "a?k=&=v"},
    };
    for (const RouteCase &c : routes)
        EXPECT_EQ(nav::encode_route(c.segments, c.pairs), c.route) << c.route;
}

TEST(NavRoutes, EncodingThenParsingGivesTheSameParts) {
    struct Case {
        Segments segments;
        nav::RouteParams pairs;
    };
    // No row has an empty segment, because parsing drops those and they could not come back. "%41"
    // survives because its percent sign is escaped to %2541, and decoding is done once.
    const std::vector<Case> cases{
        {{"a", "b"}, {}},
        {{"100%", "x?y", "k=v&w", "s/l"}, {{"%", "&"}, {"=", "?"}}},
        {{"caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC"}, {{"\xC3\xA9", "\xF0\x9F\x98\x80"}}},
        {{"%41", "%zz"}, {{"%2F", ""}}}, // text that looks escaped comes back as written
        {{" ", "#"}, {{"+", " "}}},
    };
    for (const Case &c : cases) {
        std::string route = nav::encode_route(c.segments, c.pairs);
        auto [segments, pairs] = nav::parse_route(route);
        EXPECT_EQ(segments, c.segments) << route;
        EXPECT_EQ(pairs, c.pairs) << route;
    }
}

TEST(NavRoutes, ParametersAreTheLastNavigationsQuery) {
    // There is no fixture here, so parameters left by an earlier test are cleared first. No
    // controller is mounted afterwards either: the query is recorded even when nothing takes the
    // route.
    nav::clear_controllers();
    auto before = nav::route_params();
    EXPECT_TRUE(before->empty());
    nav::navigate("k?x=1&y=2&x=3");
    EXPECT_EQ(nav::route_param("x"), "1"); // the first of two
    EXPECT_EQ(nav::route_param("y"), "2");
    EXPECT_EQ(nav::route_param("X"), std::nullopt); // keys compare byte for byte
    EXPECT_EQ(nav::route_param("z"), std::nullopt);
    auto held = nav::route_params();
    // This compares pointers, not contents. Sharing is sound because navigation puts a new list in
    // place and leaves the old one unchanged, as the checks on "held" and "before" show.
    EXPECT_EQ(held, nav::route_params()); // the same list, not a copy
    nav::navigate("k");
    EXPECT_TRUE(nav::route_params()->empty());
    EXPECT_EQ(held->size(), 3u); // a list handed out keeps what it held
    EXPECT_TRUE(before->empty());
    nav::navigate("k?z=1");
    nav::clear_controllers();
    EXPECT_TRUE(nav::route_params()->empty());
}

} // namespace
} // namespace zox_core
