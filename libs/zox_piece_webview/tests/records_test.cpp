// Evaluation records, page-state records, links, profiles and document ids.
#include "zox_piece_webview/eval/script_text.h"
#include "zox_piece_webview/events/builders.h"
#include "zox_piece_webview/events/links.h"
#include "zox_piece_webview/events/page_state.h"
#include "zox_piece_webview/navigation/loader.h"
#include "zox_piece_webview/navigation/navigation.h"
#include "zox_piece_webview/navigation/observer.h"
#include "zox_piece_webview/profile/profile.h"

#include "zox_core/frame/frame.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace zw = zox_piece_webview;
namespace nav = zox_piece_webview::navigation;

namespace {
// A string of its own, because a hex escape in a literal takes all hex digits that follow:
// "\x1f0.5" would not be the separator and then 0.5.
const std::string US(1, '\x1f');
}

// U+2028 and U+2029 are escaped because script engines may take them as line ends inside a
// literal. They start with the bytes E2 80, as other characters do, so the third byte decides.
// When the text stops after E2 or E2 80, the bytes are copied as they are and nothing past the end
// is looked at. A closing script tag stays unchanged: the escaping is for script text, not for
// markup.
TEST(ScriptText, StringLiteralEscapes) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\"b", "\"a\\\"b\""},
        {"\n", "\"\\n\""},
        {"\t\r\\", "\"\\t\\r\\\\\""},
        {std::string("\x01", 1), "\"\\u0001\""},
        {std::string("\x1f", 1), "\"\\u001f\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"\xC3\xA9", "\"\xC3\xA9\""},
        {"\xE2\x80\xA8|\xE2\x80\xA9", "\"\\u2028|\\u2029\""},
        {"\xE2\x80\xA6", "\"\xE2\x80\xA6\""}, // an ellipsis shares the lead bytes and stays
        {"</script>", "\"</script>\""},
        // Plain runs between the escapes, and a lead byte at the very end.
        {"ab\"cd\nef", "\"ab\\\"cd\\nef\""},
        {"x\xE2\x80\xA8y\xE2\x80", "\"x\\u2028y\xE2\x80\""},
        {"tail\xE2", "\"tail\xE2\""},
        {"", "\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zw::js_string_literal(c.in), c.out) << c.in;
    // Two quotes, a, b and the two characters of the escaped quote make six.
    EXPECT_EQ(zw::js_string_literal("a\"b").size(), 6u);
}

// An expression is put in brackets as it stands, on lines of its own so that a trailing line
// comment cannot hide the closing bracket. A script may hold statements, which brackets do not
// allow, so it goes as a string literal to eval, whose result is the value of the last statement.
TEST(ScriptText, WrappersCarryTheSourceAsWritten) {
    const std::string expr = zw::wrap_expression("1+1");
    EXPECT_TRUE(expr.starts_with("(function(){var v;try{v=(\n1+1\n);}catch(e){return \"0\\u001f\""));
    EXPECT_TRUE(expr.ends_with("String(e));}})()"));
    const std::string script = zw::wrap_script("x = \"a\";\nx");
    EXPECT_NE(script.find("\\u001fZoxEvalRefused\\u001f"), std::string::npos);
    // The quotes and the newline of the source are escaped once for the literal, so eval sees the
    // source exactly as it was written.
    EXPECT_NE(script.find("v=eval(\"x = \\\"a\\\";\\nx\");}catch"), std::string::npos);
    // No raw U+001F: the page makes the separator, so the script text stays printable.
    EXPECT_EQ(script.find('\x1f'), std::string::npos);
}

// The status must be a single 1 or 0 before the first separator, so "10" is undecodable and not a
// success. A failure is split once more into name and message: further separators stay in the
// message, and without a second one the name becomes Error. An empty value after 1 is still a
// success.
TEST(ScriptText, DecodeTable) {
    using zw::EvalError;
    struct Case {
        std::string in;
        zw::Decoded out;
    } cases[] = {
        {"1" + US + "[1,2]", std::string("[1,2]")},
        {"1" + US + "null", std::string("null")},
        {"1" + US, std::string("")},
        {"0" + US + "TypeError" + US + "bad thing", EvalError{zw::EvalScriptError{"TypeError", "bad thing"}}},
        {"0" + US + "just a message", EvalError{zw::EvalScriptError{"Error", "just a message"}}},
        {"0" + US + "N" + US + "m" + US + "more", EvalError{zw::EvalScriptError{"N", "m" + US + "more"}}},
        {"", EvalError{zw::EvalUndecodable{""}}},
        {"10" + US + "x", EvalError{zw::EvalUndecodable{"10" + US + "x"}}},
        {"2" + US + "x", EvalError{zw::EvalUndecodable{"2" + US + "x"}}},
        {"plain", EvalError{zw::EvalUndecodable{"plain"}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zw::decode(c.in), c.out) << c.in;
}

TEST(ScriptText, ErrorTexts) {
    EXPECT_EQ(zw::display(zw::EvalError{zw::EvalGone{}}), "the web view is gone");
    EXPECT_EQ(zw::display(zw::EvalError{zw::EvalUnsupported{}}), "javascript evaluation is unsupported here");
    EXPECT_EQ(zw::display(zw::EvalError{zw::EvalScriptError{"E", "m"}}), "E: m");
    EXPECT_EQ(zw::display(zw::EvalError{zw::EvalUndecodable{"x"}}), "undecodable reply: x");
    // A failure on the native side is written in the form a script's failure has, so decode can
    // read both: this one would give the name Unsupported and the rest as its message.
    EXPECT_EQ(zw::engine_error("Unsupported", "private browsing unavailable"),
              "0" + US + "Unsupported" + US + "private browsing unavailable");
}

// The record is three flag digits, the progress, the address and the title. The first digit is
// loading; the other two are the back and forward flags.
TEST(PageStateRecord, DecodeTable) {
    auto s = zw::decode_page_state("100" + US + "0.5" + US + "https://a/" + US + "Title");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (zw::PageState{"https://a/", "Title", 0.5, true, false, false}));

    // The title comes last so that it may contain the separator: the text after the third one is
    // taken whole.
    auto whole = zw::decode_page_state("011" + US + "1" + US + "u" + US + "a" + US + "b");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->title, "a" + US + "b");
    EXPECT_TRUE(whole->can_go_back && whole->can_go_forward && !whole->loading);

    // A record may end after the address, which leaves the title empty, and spaces around the
    // number are allowed.
    auto no_title = zw::decode_page_state("000" + US + " 0.25 " + US + "u");
    ASSERT_TRUE(no_title);
    EXPECT_EQ(no_title->url, "u");
    EXPECT_EQ(no_title->title, "");
    EXPECT_EQ(no_title->progress, 0.25);

    // Refused are flags of two or four digits, a progress that is no finite number and a record
    // without an address. The last two are a lone flag field and the empty text.
    for (std::string bad :
         {"10" + US + "0.5" + US + "u", "1000" + US + "0.5" + US + "u", "100" + US + "abc" + US + "u",
          "100" + US + "inf" + US + "u", "100" + US + "nan" + US + "u", "100" + US + "0.5",
          std::string("100"), std::string()})
        EXPECT_FALSE(zw::decode_page_state(bad)) << bad;

    // A finite progress outside 0 to 1 is clamped and not refused, unlike inf above. It is then
    // rounded to hundredths, so 0.456 becomes 0.46 and 0.004 becomes 0.
    struct P {
        const char *in;
        double out;
    } progress[] = {{"1.234", 1.0}, {"-3", 0.0}, {"0.456", 0.46}, {"0.004", 0.0}};
    for (const auto &p : progress) {
        auto d = zw::decode_page_state("100" + US + p.in + US + "u");
        ASSERT_TRUE(d) << p.in;
        EXPECT_DOUBLE_EQ(d->progress, p.out) << p.in;
    }
}

// The text has two decimals and is clamped to 0.00 to 1.00. NaN must be caught separately, since
// it compares false with both bounds; it is written as 0.00.
TEST(PageStateRecord, ProgressTextAndRoundTrip) {
    EXPECT_EQ(zw::progress_text(-0.5), "0.00");
    EXPECT_EQ(zw::progress_text(1.7), "1.00");
    EXPECT_EQ(zw::progress_text(0.456), "0.46");
    EXPECT_EQ(zw::progress_text(std::nan("")), "0.00");
    // The round trip is exact because 0.3 needs no more than two decimals. A progress of 0.456
    // would come back as 0.46 and the states would differ.
    zw::PageState st{"zox-resource://p1/index.html", "T", 0.3, true, true, false};
    EXPECT_EQ(zw::encode_page_state(st), "110" + US + "0.30" + US + st.url + US + "T");
    EXPECT_EQ(zw::decode_page_state(zw::encode_page_state(st)), st);
}

// Here the count of fields is a minimum: four are needed and a fifth is ignored. The last one must
// be 0 or 1, so 2 is refused instead of being read as true, and inf is refused as a position.
TEST(ScrollRecord, DecodeTable) {
    auto s = zw::decode_scroll_state("1" + US + " 2.5" + US + "3" + US + "1" + US + "ignored");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (zw::ScrollState{1, 2.5, 3, true}));
    for (std::string bad : {"1" + US + "2" + US + "3" + US + "2", "1" + US + "2" + US + "3",
                            "1" + US + "x" + US + "3" + US + "0", "1" + US + "2" + US + "inf" + US + "0"})
        EXPECT_FALSE(zw::decode_scroll_state(bad)) << bad;
}

// True means that the engine loads the address itself. Text without a scheme counts as the
// engine's, also when the colon comes first, because there is no foreign scheme to hand on. The
// comparison ignores case.
TEST(Links, EngineSchemes) {
    struct Case {
        const char *in;
        bool engine;
    } cases[] = {{"HTTPS://x", true}, {"no-colon", true},           {":x", true},
                 {"mailto:a", false}, {"zox-resource://p1/", true}, {"File:///a", true},
                 {"tel:1", false},    {"javascript:0", true},       {"ssh://h", false}};
    for (const auto &c : cases)
        EXPECT_EQ(zw::engine_scheme(c.in), c.engine) << c.in;
}

// Addresses are compared without their fragments, so a#x to a#y stays in the document. The link
// has to be activated by the user or ask for a new window; a load in a sub-frame, an empty target
// and about:blank never count in these rows.
TEST(Links, ExternalDocumentLink) {
    struct Case {
        const char *current, *target;
        bool activated, new_window, sub_frame, out;
    } cases[] = {
        {"a#x", "a#y", true, false, false, false},
        {"a#x", "b", true, false, false, true},
        {"a", "about:blank", true, false, false, false},
        {"", "b", true, false, false, true},
        {"a", "b", false, false, false, false},
        {"a", "b", false, true, false, true},
        {"a", "b", true, false, true, false},
        {"a", "", true, false, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zw::external_document_link(c.current, c.target, c.activated, c.new_window, c.sub_frame),
                  c.out)
            << c.current << " -> " << c.target;
}

// The cut is at the first ? or #, and that character stays with the second part, so joining the
// two gives the input back.
TEST(Links, SplitPage) {
    EXPECT_EQ(zw::split_page("p?q#r"), (std::pair<std::string, std::string>{"p", "?q#r"}));
    EXPECT_EQ(zw::split_page("#f"), (std::pair<std::string, std::string>{"", "#f"}));
    EXPECT_EQ(zw::split_page("plain"), (std::pair<std::string, std::string>{"plain", ""}));
}

// This is a list of what may pass, not of what may not. An ssh link is no engine scheme and is
// reported as a link, yet it is still not handed to the system.
TEST(Links, OnlyWebAndMailReachTheSystemOpener) {
    struct Case {
        const char *in;
        bool ok;
    } cases[] = {{"https://a", true},           {"HTTP://a", true},   {"mailto:x@y", true},
                 {"file:///etc/passwd", false}, {"ssh://h", false},   {"smb://h/s", false},
                 {"javascript:0", false},       {"no-scheme", false}, {"zox-resource://p1/a", false}};
    for (const auto &c : cases)
        EXPECT_EQ(zw::system_openable(c.in), c.ok) << c.in;
}

TEST(Profiles, StorageKeys) {
    // The key is "zox-" and 16 hex digits, 20 characters and the terminator, so 32 bytes are
    // enough.
    char buf[32];
    // The hashed text is the name, the optional part and the flag, joined by colons. Its spelling
    // is part of the stored format: writing None or false differently would give the same profile
    // another key.
    std::snprintf(buf, sizeof buf, "zox-%016llx", static_cast<unsigned long long>(zw::fnv1a(":None:false")));
    EXPECT_EQ(zw::WebProfile{}.storage_key(), buf);
    std::snprintf(buf, sizeof buf, "zox-%016llx", static_cast<unsigned long long>(zw::fnv1a("a:None:true")));
    EXPECT_EQ((zw::WebProfile{"a", std::nullopt, true}.storage_key()), buf);
    // The quote inside the optional part is escaped before hashing, so the hashed text is
    // w:Some("q\""):false.
    std::snprintf(buf, sizeof buf, "zox-%016llx",
                  static_cast<unsigned long long>(zw::fnv1a("w:Some(\"q\\\"\"):false")));
    EXPECT_EQ((zw::WebProfile{"w", std::string("q\""), false}.storage_key()), buf);
    // The FNV-1a offset basis and a known vector.
    EXPECT_EQ(zw::fnv1a(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(zw::fnv1a("a"), 0xaf63dc4c8601ec8cULL);
    // The default profile leaves the session number as it is, with 0 for no session. A named
    // profile mixes its storage key with the session number, so both take part in the result.
    EXPECT_EQ(zw::session_key(std::nullopt, {}), 0u);
    EXPECT_EQ(zw::session_key(7, {}), 7u);
    const zw::WebProfile named{"n", std::nullopt, false};
    EXPECT_EQ(zw::session_key(7, named), zw::fnv1a(named.storage_key(), 7));
}

// Zero, negative, infinite and NaN zooms are taken as unset and become 1. A finite positive one is
// clamped to 0.25 to 5, however small: 1e-320 is above zero, so it becomes 0.25 and not 1.
TEST(Profiles, ZoomClampsAndSessions) {
    struct Case {
        double in, out;
    } cases[] = {
        {0.0, 1.0},          {-0.0, 1.0}, {-2, 1.0},   {std::numeric_limits<double>::infinity(), 1.0},
        {std::nan(""), 1.0}, {7.5, 5.0},  {0.1, 0.25}, {0.2, 0.25},
        {1e-320, 0.25},      {2.0, 2.0}};
    for (const auto &c : cases)
        EXPECT_EQ(zw::WebSettings::clamp_zoom(c.in), c.out) << c.in;
    // Asking twice for one name gives the same session, so views that use the name can share it;
    // another name gives a different one.
    const auto a = zw::WebSession::global("a");
    EXPECT_EQ(zw::WebSession::global("a"), a);
    EXPECT_NE(zw::WebSession::global("b"), a);
}

// The id counts only as the last query parameter, directly before the fragment or the end, so
// 7&b=2 has none. The rest must be a number that fits in 64 bits: 18446744073709551616 is one too
// large, and 1x has a letter left over. A plus sign is accepted.
TEST(DocumentIds, ReadAndTag) {
    struct Case {
        const char *in;
        std::optional<std::uint64_t> id;
    } cases[] = {{"x?a=1&zox-document-id=7#f", 7},
                 {"x?zox-document-id=+9", 9},
                 {"x?zox-document-id=7&b=2", std::nullopt},
                 {"x?zox-document-id=", std::nullopt},
                 {"x?zox-document-id=18446744073709551616", std::nullopt},
                 {"x#zox-document-id=1", std::nullopt},
                 {"x?zox-document-id=1x", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(nav::document_id(c.in), c.id) << c.in;
    // The tag goes in front of the fragment, where document_id looks for it, joined by ? or, if
    // there is a query already, by &.
    EXPECT_EQ(nav::tagged("a#f", 3), "a?zox-document-id=3#f");
    EXPECT_EQ(nav::tagged("a?q=1", 3), "a?q=1&zox-document-id=3");
    // Id 0 means no tracked document and leaves the address alone. An Observer without a callback
    // returns that id from start.
    EXPECT_EQ(nav::tagged("a?q=1", 0), "a?q=1");
    EXPECT_EQ(nav::document_id(nav::tagged("a?q=1#x", 12)), 12u);
}

TEST(MessagePolicies, OriginsAndFrames) {
    // The default policy has no origin list and takes sub-frames, so it does not even need the
    // origin to be an address.
    nav::MessagePolicy open;
    EXPECT_TRUE(open.accepts("anything", false));
    // The first field admits the main frame alone and the second is the optional list of origins.
    // Without a list the origin is not looked at.
    nav::MessagePolicy main_only{true, std::nullopt};
    EXPECT_FALSE(main_only.accepts("https://a.example", false));
    EXPECT_TRUE(main_only.accepts("https://a.example", true));
    nav::MessagePolicy listed{false, std::vector<std::string>{"https://a.example", "https://b.example:8443"}};
    // Origins match by scheme, host and port and not as text. Upper case in the host makes no
    // difference, and :443 equals no port for https. A listed port must be there: b.example
    // without :8443 means 443 and is refused. Text that is no address matches nothing.
    struct Case {
        const char *origin;
        bool ok;
    } cases[] = {{"https://a.example", true},
                 {"https://A.EXAMPLE", true},
                 {"http://a.example", false},
                 {"https://c.example", false},
                 {"https://a.example:443", true},
                 {"https://b.example:8443", true},
                 {"https://b.example", false},
                 {"not a url", false},
                 {"", false},
                 {"zox-resource://p1", false}};
    for (const auto &c : cases)
        EXPECT_EQ(listed.accepts(c.origin, true), c.ok) << c.origin;
}

// A base must be an absolute web address without a user name or password. A refused one gives no
// value, and an accepted one comes back unchanged.
TEST(MessagePolicies, Bases) {
    EXPECT_EQ(nav::validated_base("https://a.example/x/"), "https://a.example/x/");
    for (const char *bad : {"ftp://a/", "https://u@a/", "https://u:p@a/", "relative/path", "file:///x", ""})
        EXPECT_FALSE(nav::validated_base(bad)) << bad;
}

TEST(Links, NavigationDecisions) {
    using K = zw::NavigationDecision::Kind;
    // The fields are set by position: new tabs allowed, the app decides user links, links out of
    // the document are reported, then the site's root, the current page and the inline document's
    // address.
    const zw::NavigationPolicy tabs{
        true, false, false, std::nullopt, std::string("https://a.example/p"), std::nullopt};
    const zw::NavigationPolicy plain{
        false, false, false, std::nullopt, std::string("https://a.example/p"), std::nullopt};
    // The current page has the fragment x here, so the row that goes to fragment y shows that both
    // sides are compared without it.
    const zw::NavigationPolicy outside{
        false, false, true, std::nullopt, std::string("https://a.example/p#x"), std::nullopt};
    const zw::NavigationPolicy app{false, true, false, std::nullopt, std::nullopt, std::nullopt};
    // A site keeps the view under its own root. Leaving it becomes a Link even when the page's
    // script starts the load, as the last row shows.
    const zw::NavigationPolicy site{false,        false,       false, std::string("zox-resource://p3/"),
                                    std::nullopt, std::nullopt};
    // An inline document reports just the links the user activates; its own script may navigate
    // away. The address carries the id tag, and a fragment added to it is still the same document.
    const zw::NavigationPolicy inline_doc{
        false, false, false, std::nullopt, std::nullopt, std::string("about:blank?zox-document-id=2")};
    // The base for the rows is a plain click by the user. Rows about loads that nobody clicked
    // have to clear link_activated themselves.
    auto link = [](std::string uri) {
        zw::NavigationFacts f;
        f.uri = std::move(uri);
        f.link_activated = true;
        return f;
    };
    // The facts are taken by value, so each row changes its own copy.
    auto with = [](zw::NavigationFacts f, auto change) {
        change(f);
        return f;
    };
    // The second field of the wanted decision says whether the new tab opens in the background.
    // Rows that give just a kind leave it false.
    struct Case {
        const char *what;
        zw::NavigationFacts facts;
        zw::NavigationPolicy policy;
        zw::NavigationDecision want;
    } cases[] = {
        {"plain click navigates", link("https://b.example/"), tabs, {K::Allow}},
        {"command-click: background tab",
         with(link("https://b.example/"), [](auto &f) { f.command = true; }),
         tabs,
         {K::NewTab, true}},
        {"command-shift-click: foreground tab",
         with(link("https://b.example/"), [](auto &f) { f.command = f.shift = true; }),
         tabs,
         {K::NewTab, false}},
        {"middle click is command-click",
         with(link("https://b.example/"), [](auto &f) { f.button = 2; }),
         tabs,
         {K::NewTab, true}},
        {"a new window opens in front",
         with(link("https://b.example/"), [](auto &f) { f.new_window = true; }),
         tabs,
         {K::NewTab, false}},
        {"no new tabs: a modified click navigates",
         with(link("https://b.example/"), [](auto &f) { f.command = true; }),
         plain,
         {K::Allow}},
        {"a scheme the engine lacks is a link", link("mailto:a@b.example"), plain, {K::Link}},
        {"a page's own load of it too",
         with(link("tel:123"), [](auto &f) { f.link_activated = false; }),
         plain,
         {K::Link}},
        {"outside the document with the outside policy", link("https://b.example/"), outside, {K::Link}},
        {"another fragment stays", link("https://a.example/p#y"), outside, {K::Allow}},
        {"the app decides user links", link("https://b.example/"), app, {K::Link}},
        {"never the view's own loads",
         with(link("https://b.example/"),
              [](auto &f) {
                  // Clearing the activation matters: the app policy is about user links, and the
                  // row is to show that the view's own load is none.
                  f.link_activated = false;
                  f.own = true;
              }),
         app,
         {K::Allow}},
        {"nor reloads",
         with(link("https://b.example/"),
              [](auto &f) {
                  // Going through history or reloading repeats an address the view already had, so
                  // it is not offered to the app again.
                  f.link_activated = false;
                  f.history = true;
              }),
         app,
         {K::Allow}},
        {"nor a page's script navigation",
         with(link("https://b.example/"), [](auto &f) { f.link_activated = false; }),
         app,
         {K::Allow}},
        {"inside the site", link("zox-resource://p3/b.html"), site, {K::Allow}},
        {"about:blank", link("about:blank"), site, {K::Allow}},
        {"another provider leaves the site", link("zox-resource://p4/b.html"), site, {K::Link}},
        {"a fragment of the inline document stays",
         link("about:blank?zox-document-id=2#x"),
         inline_doc,
         {K::Allow}},
        {"a link out of the inline document", link("https://b.example/"), inline_doc, {K::Link}},
        {"its own script navigation is not a link",
         with(link("https://b.example/"), [](auto &f) { f.link_activated = false; }),
         inline_doc,
         {K::Allow}},
        {"the web leaves the site",
         with(link("https://b.example/"), [](auto &f) { f.link_activated = false; }),
         site,
         {K::Link}},
    };
    for (const auto &c : cases) {
        // decide_navigation takes the flag by reference and may clear it, so each row starts with
        // a fresh false.
        bool background = false;
        EXPECT_EQ(zw::decide_navigation(c.facts, c.policy, background), c.want) << c.what;
    }
    // The context menu's open-behind flag is taken by the next new tab only.
    bool background = true;
    // A new window normally opens in front. With the flag set the same facts give a background
    // tab, and the second call, with the flag used up, gives a foreground one again.
    const auto window = with(link("https://b.example/"), [](auto &f) { f.new_window = true; });
    EXPECT_EQ(zw::decide_navigation(window, tabs, background), (zw::NavigationDecision{K::NewTab, true}));
    EXPECT_FALSE(background);
    EXPECT_EQ(zw::decide_navigation(window, tabs, background), (zw::NavigationDecision{K::NewTab, false}));
}

TEST(Crashes, AReloadAtMostOncePerWindow) {
    // One object goes through the steps in order, because it remembers the last reload it allowed.
    // A refused attempt does not extend the wait: 110.0 is 10 seconds after 100.0 and passes,
    // although 109.9 was refused just before it.
    nav::ReloadLimit limit;
    struct Step {
        double at;
        bool reload;
    } steps[] = {{100.0, true}, {101.0, false}, {109.9, false}, {110.0, true}, {125.0, true}, {125.5, false}};
    for (const auto &s : steps)
        EXPECT_EQ(limit.allow(s.at), s.reload) << s.at;
}

TEST(EventBuilders, NamesNumbersAndPayloads) {
    // Name and number are what the receiver tells events apart by, so both are pinned together
    // with the exact payload text. Most payloads are JSON with sorted keys; the blocked list keeps
    // the order url, page_url, kind, and the page state is the separated record, with 0.456
    // written as 0.46.
    struct Case {
        zox_spec::Event event;
        std::string_view name;
        double number;
        std::string payload;
    } cases[] = {
        {zw::media_event({3, "https://a.example", true, false}), "webview:media", -10,
         R"({"camera":true,"id":3,"microphone":false,"origin":"https://a.example"})"},
        {zw::blocked_event({{"u", "p", zw::content::ResourceKind::Font}}), "webview:blocked", -7,
         R"([{"url":"u","page_url":"p","kind":"font"}])"},
        {zw::new_tab_event("https://b.example/", true), "webview:new-tab", -4,
         R"({"background":true,"url":"https://b.example/"})"},
        {zw::page_state_event({"https://a/", "T", 0.456, true, false, false}), "webview:state", -5,
         "100" + US + "0.46" + US + "https://a/" + US + "T"},
        {zw::script_message_event(9, {"save", "x", "file://", true}), "webview:message", -8,
         R"({"id":9,"message":{"main_frame":true,"name":"save","origin":"file://","payload":"x"}})"},
        {zw::content_rules_error_event("r1", "bad"), "webview:rules", -9, R"({"id":"r1","message":"bad"})"},
    };
    for (const auto &c : cases) {
        const auto *custom = c.event.get_if<zox_spec::Event::Custom>();
        // An assertion that ends the test, because the pointer is used on the next lines.
        ASSERT_NE(custom, nullptr);
        EXPECT_EQ(custom->name, c.name);
        EXPECT_EQ(custom->number, c.number) << c.name;
        EXPECT_EQ(custom->text, c.payload) << c.name;
    }
    // The reader takes the JSON that media_event writes, whatever the key order. Ids are unsigned,
    // so -3 makes the whole report unreadable.
    EXPECT_EQ(zw::parse_media_report(R"({"id":3,"origin":"o","camera":false,"microphone":true})"),
              (zw::MediaReport{3, "o", false, true}));
    EXPECT_FALSE(zw::parse_media_report(R"({"id":-3,"origin":"o","camera":false,"microphone":true})"));
    // The text has the form of a successful evaluation reply, so decode would give the JSON back
    // as the value.
    EXPECT_EQ(zw::success_json({{"a", 1}}), "1" + US + R"({"a":1})");
    EXPECT_FALSE(zw::data_request("zox-web-dat"));
    EXPECT_FALSE(zw::data_request("document.title"));
    // After the full prefix, colon included, the text is a data request even when the rest is not
    // JSON. It is then marked unreadable instead of giving no value, which tells it apart from an
    // ordinary script such as document.title.
    ASSERT_TRUE(zw::data_request("zox-web-data:nope"));
    EXPECT_FALSE(zw::data_request("zox-web-data:nope")->readable);
    EXPECT_EQ(zw::data_request(R"(zox-web-data:{"operation":"clear"})")->value,
              (nlohmann::json{{"operation", "clear"}}));
}

TEST(NavigationObserver, TaggedReportsOfOlderDocumentsAreDropped) {
    double now = 10.0;
    // The time source is shared by the whole process and the new one refers to a local variable.
    // The previous one is kept here and put back at the end, before that variable goes away.
    auto previous = zox_core::frame::set_time_source([&] { return now; });
    std::vector<nav::NavigationEvent> seen;
    nav::Observer observer([&](const nav::NavigationEvent &e) { seen.push_back(e); });
    // Both documents have the address about:blank, so the address cannot tell them apart. The ids
    // 1 and 2 that start returns are what later reports carry in their tag.
    EXPECT_EQ(observer.start("about:blank", true), 1u);
    now = 11.5;
    EXPECT_EQ(observer.start("about:blank", true), 2u);
    // A finish or a failure for document 1 while 2 is current: nothing.
    EXPECT_FALSE(observer.finish("about:blank?zox-document-id=1"));
    observer.failed({"about:blank?zox-document-id=1", "gone", -1, "network"});
    // The two events are the starts; the late reports added none.
    EXPECT_EQ(seen.size(), 2u);
    now = 12.0;
    observer.failed({"about:blank?zox-document-id=2", "refused", 7, "policy"});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].kind, (nav::NavigationKind{nav::NavigationKind::Failed{
                                {"about:blank?zox-document-id=2", "refused", 7, "policy"}}}));
    EXPECT_EQ(seen[2].id, 2u);
    // Time runs from the start of document 2, 12.0 - 11.5, and not from the first start at 10.0.
    EXPECT_DOUBLE_EQ(seen[2].elapsed, 0.5);
    // A failure ends the navigation just as a finish does, so nothing is active until the document
    // loads again.
    EXPECT_FALSE(observer.active());
    // Its own document loading again (a reload by the page) starts it once more.
    observer.progress({"about:blank?zox-document-id=2", "", 0.3, true, false, false});
    observer.progress({"about:blank?zox-document-id=1", "", 0.3, true, false, false});
    // Just one event was added by the two progress reports: the tag of document 1 is still out of
    // date, even while nothing is active.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3].kind, (nav::NavigationKind{nav::NavigationKind::Started{}}));
    // The address comes back without its tag, so the id stays internal to the observer.
    EXPECT_EQ(observer.finish("about:blank?zox-document-id=2"), "about:blank");
    // A clock that runs back never gives a negative elapsed time.
    now = 1.0;
    // The last start was at 12.0, so the difference would be -11 and is raised to 0.
    observer.emit({nav::NavigationKind::RendererGone{true}});
    EXPECT_EQ(seen.back().elapsed, 0.0);

    // Without a callback nothing is tracked and every finish is published.
    nav::Observer silent;
    // Id 0 stands for an untracked navigation. The finish below is for another address than the
    // one started and is passed on all the same, since there is nothing to compare it with.
    EXPECT_EQ(silent.start("https://a/", false), 0u);
    EXPECT_EQ(silent.finish("https://b/"), "https://b/");
    zox_core::frame::set_time_source(previous);
}

TEST(InlineHtml, DocumentTexts) {
    namespace h = zox_piece_webview::html;
    // The settings are the base address and the list of frame sources. No list means no frame
    // policy at all, while an empty list forbids frames with 'none'. As soon as one setting is
    // given, the charset is declared first, ahead of the other tags.
    struct Case {
        const char *what;
        h::Settings settings;
        // The document's own doctype is replaced and not doubled, whatever its case and also after
        // a byte order mark and white space. A base tag in the document is found regardless of
        // case and wins over the setting. The setting is escaped for its attribute, so & and
        // quotes cannot end it early.
        std::string html, want;
    } cases[] = {
        {"no settings: the doctype only", {}, "<p>a", "<!doctype html><p>a"},
        {"a base",
         {std::string("https://a.example/?x=1&y=\"2\""), std::nullopt},
         "<p>a",
         "<!doctype html><meta charset=\"utf-8\"><base "
         "href=\"https://a.example/?x=1&amp;y=&quot;2&quot;\"><p>a"},
        {"an own base stays alone",
         {std::string("https://a.example/"), std::nullopt},
         "<BASE href=x><p>a",
         "<!doctype html><meta charset=\"utf-8\"><BASE href=x><p>a"},
        {"no frames",
         {std::nullopt, std::vector<std::string>{}},
         "\xEF\xBB\xBF\n <!DocType HTML><p>a",
         "<!doctype html><meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" "
         "content=\"frame-src 'none'\"><p>a"},
        {"listed frames",
         {std::nullopt, std::vector<std::string>{"https://a.example", "https://b.example:8443"}},
         "x",
         "<!doctype html><meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" "
         "content=\"frame-src https://a.example https://b.example:8443\">x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(h::document_text(c.settings, c.html), c.want) << c.what;
}
