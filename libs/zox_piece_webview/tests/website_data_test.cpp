// Cookie checks and matching, website-data requests against a fake engine, the
// store choice of profiles, content rule lists and the gate, request hooks and
// resource kinds.
#include "zox_piece_webview/data/cookies.h"
#include "zox_piece_webview/data/requests.h"
#include "zox_piece_webview/data/store.h"
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/rules/request_hooks.h"
#include "zox_piece_webview/rules/rules.h"
#include "zox_piece_webview/tests/piece_test.h"

#include "zox_async/coro/async.h"
#include "zox_core/build/piece.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace zw = zox_piece_webview;
namespace data = zox_piece_webview::data;
namespace rules = zox_piece_webview::rules;
namespace content = zox_piece_webview::content;
using zox_core::RNode;

namespace {
// Separates the fields of a reply. The leading character tells the outcome: "1" is followed by one
// JSON value, "0" by an error name and a message.
const std::string US(1, '\x1f');
// The argument must already be JSON text, so a string result carries its own quotes: ok("\"\"") is
// the reply for an empty string, while ok("true") is the boolean.
std::string ok(const std::string &json) {
    return "1" + US + json;
}
std::string fail(const std::string &name, const std::string &message) {
    return "0" + US + name + US + message;
}
} // namespace

// Most rows change one property of an acceptable cookie, so a failing row points at the rule that
// moved. The address matters as much as the cookie text: Secure and the __Host- prefix are refused
// over http, and a Domain is compared with the host of the address.
TEST(Cookies, ChecksBeforeSending) {
    struct Case {
        const char *url, *cookie;
        bool allowed;
    } cases[] = {
        {"https://www.example.com/", "a=1", true},
        {"https://www.example.com/", "a=1; Domain=com", false},         // a top-level domain
        {"https://www.example.com/", "a=1; Domain=co.uk", false},       // a public suffix of two labels
        {"https://www.example.com/", "a=1; Domain=.example.com", true}, // the parent, with a leading dot
        {"https://www.example.com/", "a=1; domain=EXAMPLE.com", true},  // names and values in any case
        {"https://www.example.com/", "a=1; Domain=www.example.com", true},
        {"https://www.example.com/", "a=1; Domain=other.com", false}, // does not cover the host
        {"https://www.example.com/", "a=1; Domain=ample.com", false}, // a suffix, not a parent domain
        {"https://www.example.com/", "a=1; Domain=a b.com", false},   // no host
        {"https://www.example.com/", "__Host-a=1; Secure; Path=/", true},
        {"https://www.example.com/", "__Host-a=1; Secure; Path=/; Domain=example.com", false},
        {"https://www.example.com/", "__Host-a=1; Secure; Path=/x", false},
        {"https://www.example.com/", "__Host-a=1; Path=/", false},
        {"http://www.example.com/", "__Host-a=1; Secure; Path=/", false},
        {"https://www.example.com/", "__Secure-a=1; Secure", true},
        {"https://www.example.com/", "__Secure-a=1", false},
        {"http://www.example.com/", "a=1; Secure", false},
        {"https://www.example.com/", "a=1\nb=2", false},
        {"https://www.example.com/", "a=1\r", false},
        {"https://www.example.com/", "novalue", false},
        {"ftp://www.example.com/", "a=1", false},
        {"not a url", "a=1", false},
        {"http://localhost/", "a=1", true},
    };
    // The address and cookie are streamed into the failure text because the loop would otherwise
    // report the same source position for each row.
    for (const auto &c : cases)
        EXPECT_EQ(data::cookie_allowed(c.url, c.cookie), c.allowed) << c.url << " " << c.cookie;
}

TEST(Cookies, DomainAndPathMatching) {
    struct Case {
        const char *url, *domain, *path;
        bool secure, matches;
    } cases[] = {
        {"https://example.com/a", "example.com", "/a", false, true},
        {"https://example.com/a/b", "example.com", "/a", false, true},
        {"https://example.com/ab", "example.com", "/a", false, false},
        {"https://example.com/a/b", "example.com", "/a/", false, true},
        {"https://example.com", "example.com", "/", false, true}, // no path is the root
        {"https://www.example.com/", ".example.com", "/", false, true},
        {"https://example.com/", ".example.com", "/", false, true},
        {"https://www.example.com/", "example.com", "/", false, false}, // host-only
        {"https://notexample.com/", ".example.com", "/", false, false},
        {"https://WWW.Example.COM/", ".EXAMPLE.com", "/", false, true},
        {"https://example.com/", "example.com.", "/", false, true},
        {"http://example.com/", "example.com", "/", true, false},
        {"https://example.com/", "example.com", "/", true, true},
        {"ftp://example.com/", "example.com", "/", false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(data::cookie_matches(c.url, c.domain, c.path, c.secure), c.matches)
            << c.url << " " << c.domain << " " << c.path;
}

TEST(Cookies, HeaderOrderAndSplitting) {
    using C = data::StoredCookie;
    // The fields are name, value, domain, path and secure. The store order b, a, s, c is
    // deliberately not the expected header order, so both the sort by path length and its
    // stability show in the result.
    const std::vector<C> store{{"b", "2", "example.com", "/", false},
                               {"a", "1", "example.com", "/docs", false},
                               {"s", "3", "example.com", "/", true},
                               {"c", "4", "example.com", "/", false},
                               {"x", "5", "other.com", "/", false}};
    // Longest path first; equal lengths keep the store's order; a secure cookie only over https.
    EXPECT_EQ(data::cookie_header("http://example.com/docs/x", store), "a=1; b=2; c=4");
    // The path "/docs" equals the cookie's path and still matches, so a=1 leads. Then b, s and c
    // follow in store order because their paths are equally long, and x is left out for its
    // domain.
    EXPECT_EQ(data::cookie_header("https://example.com/docs", store), "a=1; b=2; s=3; c=4");
    // When nothing matches, the header is an empty string and not an error.
    EXPECT_EQ(data::cookie_header("https://nowhere.org/", store), "");

    // One text may hold several cookies, joined by commas or line breaks. A comma also occurs
    // inside an Expires date, so it separates cookies only where a new name=value pair follows:
    // "Wed, 09 Jun" stays whole, ", b=2" starts a second cookie. Empty text gives no lines.
    struct Split {
        const char *text;
        std::vector<std::string> lines;
    } splits[] = {
        {"a=1", {"a=1"}},
        {"a=1, b=2", {"a=1", "b=2"}},
        {"a=1\nb=2; Path=/", {"a=1", "b=2; Path=/"}},
        {"a=1; Expires=Wed, 09 Jun 2021 10:18:14 GMT, b=2",
         {"a=1; Expires=Wed, 09 Jun 2021 10:18:14 GMT", "b=2"}},
        {"", {}},
    };
    for (const auto &s : splits)
        EXPECT_EQ(data::split_set_cookie(s.text), s.lines) << s.text;
}

namespace {

// An engine that records what it was asked and answers when told.
struct FakeData final : data::DataBackend {
    std::vector<std::string> calls;
    // Completions of clear and add_cookie wait here until a test runs them, which lets a test
    // check that no reply went out early. The other operations answer before they return.
    std::vector<std::function<void()>> later;
    std::vector<data::StoredCookie> store;
    // Device scale used to turn a requested snapshot width into view units; nullopt stands for a
    // view without a window.
    std::optional<double> scale_ = 2.0;
    double width_ = 300;
    // Stays nullopt until a snapshot is taken; -1 then records a snapshot asked for without a
    // width, so the two cases can be told apart.
    std::optional<double> snapshot_asked;
    bool suspended = false;
    // While this is nullopt, pdf reports that rendering failed.
    std::optional<std::string> pdf_bytes;

    void clear(std::function<void()> done) override {
        calls.push_back("clear");
        later.push_back(std::move(done));
    }
    // The cookie handle is a type-erased pointer to the line itself. add_cookie casts it back to
    // std::string, so both must agree on the stored type. A null result tells the caller that the
    // line could not be parsed.
    Cookie parse_cookie(const std::string &line, const std::string &) override {
        if (line.find('=') == std::string::npos)
            return nullptr;
        return std::make_shared<std::string>(line);
    }
    void add_cookie(Cookie c, std::function<void()> done) override {
        calls.push_back("add " + *static_cast<std::string *>(c.get()));
        later.push_back(std::move(done));
    }
    void all_cookies(std::function<void(std::vector<data::StoredCookie>)> done) override { done(store); }
    // The title contains quotation marks so that the reply also proves the JSON escaping.
    data::NavigationState navigation() override { return {true, false, true, "T \"q\"", "https://x/"}; }
    void print(std::function<void()> done) override {
        calls.push_back("print");
        done();
    }
    void pdf(std::function<void(std::optional<std::string>)> done) override { done(pdf_bytes); }
    void find(const std::string &text, bool backwards, std::function<void(bool)> done) override {
        calls.push_back("find " + text + (backwards ? " back" : ""));
        done(text == "here");
    }
    std::optional<double> scale() override { return scale_; }
    double view_width() override { return width_; }
    void snapshot(std::optional<double> width,
                  std::function<void(std::expected<std::string, std::string>)> done) override {
        // The width is noted before the answer is given, and a missing width is stored as -1.
        snapshot_asked = width.value_or(-1);
        done(std::string("PNG"));
    }
    // Returns whether the state really changed. The comparison has to come before the assignment,
    // or a repeated request could not be told from a new one.
    bool change_suspension(bool s) override {
        const bool changed = s != suspended;
        suspended = s;
        return changed;
    }
    void suspend_media(bool s, std::function<void()> done) override {
        calls.push_back(s ? "suspend" : "resume");
        done();
    }
    // Runs the completions queued so far. The queue is moved out first because a completion may
    // queue more work, which would otherwise grow the vector during the loop; such additions wait
    // for the next call.
    void finish_all() {
        auto run = std::move(later);
        // A moved-from vector has an unspecified content, so it is emptied explicitly before it is
        // used again.
        later.clear();
        for (auto &f : run)
            f();
    }
};

// Collects replies in order of arrival. The sink captures this object's address, so a Replies must
// outlive each request that still holds a sink and must not be moved in between.
struct Replies {
    std::vector<std::string> texts;
    std::function<void(std::string)> sink() {
        return [this](std::string t) { texts.push_back(std::move(t)); };
    }
};

} // namespace

// A text without the full prefix is declined with false and leaves the sink untouched. Once the
// prefix matches, the request counts as taken even if its body is broken, and the failure arrives
// as a reply.
TEST(DataRequests, TakenOnlyWithThePrefixAndAnsweredOnce) {
    auto fake = std::make_shared<FakeData>();
    Replies r;
    // The prefix includes the colon, which makes it 13 bytes, so this text is one byte short of
    // it.
    EXPECT_FALSE(data::request(fake, "zox-web-data", r.sink())); // 12 bytes
    EXPECT_FALSE(data::request(fake, "document.title", r.sink()));
    EXPECT_TRUE(r.texts.empty());

    // Operation names are compared with case, so "Clear" is unknown. The snapshot row expects the
    // three bytes "PNG" in Base64, UE5H, as a quoted JSON string.
    struct Case {
        std::string body, reply;
    } cases[] = {
        {"not json", fail("StorageError", "invalid request")},
        {"{}", fail("StorageError", "unknown operation")},
        {R"({"operation":"Clear"})", fail("StorageError", "unknown operation")},
        {R"({"operation":"navigation"})",
         ok(R"({"can_go_back":true,"can_go_forward":false,"loading":true,"title":"T \"q\"","url":"https://x/"})")},
        {R"({"operation":"set-cookie","url":"::","cookie":"a=1"})", fail("StorageError", "invalid URL")},
        {R"({"operation":"set-cookie","url":"https://example.com/","cookie":"novalue"})",
         fail("StorageError", "invalid cookie")},
        // The cookie checks hold for a request that did not come through set_cookie.
        {R"({"operation":"set-cookie","url":"http://example.com/","cookie":"__Host-a=1; Secure; Path=/"})",
         fail("StorageError", "invalid cookie")},
        {R"({"operation":"set-cookie","url":"https://example.com/","cookie":"a=1\nb=2"})",
         fail("StorageError", "invalid cookie")},
        {R"({"operation":"find","text":"here","backwards":true})", ok("true")},
        {R"({"operation":"find","text":"gone"})", ok("false")},
        {R"({"operation":"print"})", ok("true")},
        {R"({"operation":"pdf"})", fail("PdfError", "Could not render PDF")},
        {R"({"operation":"snapshot","width":800})", ok("\"UE5H\"")},
    };
    // The replies are cleared before each row and compared with a vector of one element, so a
    // missing reply and a second reply both fail.
    for (const auto &c : cases) {
        r.texts.clear();
        EXPECT_TRUE(data::request(fake, "zox-web-data:" + c.body, r.sink()));
        EXPECT_EQ(r.texts, std::vector<std::string>{c.reply}) << c.body;
    }
    // The calls pile up over the whole table. No "add" entry appears, which shows that the refused
    // cookies never reached the engine.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"find here back", "find gone", "print"}));
    // With bytes to return, the same request succeeds: "%PDF-1" becomes JVBERi0x in Base64.
    fake->pdf_bytes = std::string("%PDF-1");
    r.texts.clear();
    data::request(fake, R"(zox-web-data:{"operation":"pdf"})", r.sink());
    EXPECT_EQ(r.texts, std::vector<std::string>{ok("\"JVBERi0x\"")});
}

// Follows cookies both ways: a set-cookie text is split and stored piece by piece with one common
// reply, and a read filters the stored cookies by the requested address.
TEST(DataRequests, CookiesAreStoredThenReadForTheirAddress) {
    auto fake = std::make_shared<FakeData>();
    Replies r;
    // The single cookie field holds two cookies joined by a comma. They become two add_cookie
    // calls, and the Path attribute stays with the second one.
    data::request(
        fake,
        R"(zox-web-data:{"operation":"set-cookie","url":"https://example.com/","cookie":"a=1, b=2; Path=/"})",
        r.sink());
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"add a=1", "add b=2; Path=/"}));
    // Stops the test here if the count is wrong, because the next lines index into the queue.
    ASSERT_EQ(fake->later.size(), 2u);
    fake->later[0]();
    EXPECT_TRUE(r.texts.empty()); // only once the second is stored
    fake->later[1]();
    EXPECT_EQ(r.texts, std::vector<std::string>{ok("true")});

    // The value x"y checks that the cookie header is escaped when it is put into the JSON reply.
    fake->store = {{"b", "2", "example.com", "/", false},
                   {"a", "1", "example.com", "/docs", false},
                   {"s", "x\"y", "example.com", "/", true}};
    r.texts.clear();
    // The address is http, so the secure cookie s is left out, and a comes first for its longer
    // path "/docs".
    data::request(fake, R"(zox-web-data:{"operation":"cookies","url":"http://example.com/docs"})", r.sink());
    // Over https s is included, while a drops out because "/docs" does not cover the root path.
    data::request(fake, R"(zox-web-data:{"operation":"cookies","url":"https://example.com/"})", r.sink());
    // An address without cookies is still a success, answered with an empty JSON string.
    data::request(fake, R"(zox-web-data:{"operation":"cookies","url":"https://other.org/"})", r.sink());
    EXPECT_EQ(r.texts, (std::vector<std::string>{ok("\"a=1; b=2\""), ok(R"("b=2; s=x\"y")"), ok("\"\"")}));

    r.texts.clear();
    // The url and cookie fields are present but empty, the same text that JsHandle::clear_data
    // sends. The reply has to wait until the engine reports that the clearing is done.
    data::request(fake, R"(zox-web-data:{"operation":"clear","url":"","cookie":""})", r.sink());
    EXPECT_TRUE(r.texts.empty());
    fake->finish_all();
    EXPECT_EQ(r.texts, std::vector<std::string>{ok("true")});
}

// A width is requested in device pixels and handed to the engine in view units: divided by the
// scale, the fraction dropped, and capped at the view's width. A result below 1 means no width at
// all.
TEST(DataRequests, SnapshotWidthAndMediaSuspension) {
    // Worked through: 800 / 2 = 400 is capped at the view's 300; 1 / 2 = 0.5 is below 1 and gives
    // nullopt; 601 / 2 = 300.5 becomes 300; 500 / 1 stays 500.
    struct Case {
        double requested, scale, view;
        std::optional<double> width;
    } cases[] = {
        {800, 2, 300, 300}, {0, 2, 300, std::nullopt}, {1, 2, 300, std::nullopt},
        {2, 2, 300, 1},     {601, 2, 1000, 300},       {500, 1, 1000, 500},
    };
    for (const auto &c : cases)
        EXPECT_EQ(data::snapshot_width(c.requested, c.scale, c.view), c.width)
            << c.requested << " " << c.scale;

    auto fake = std::make_shared<FakeData>();
    Replies r;
    fake->scale_ = std::nullopt; // no window counts as scale 2
    data::request(fake, R"(zox-web-data:{"operation":"snapshot","width":800})", r.sink());
    EXPECT_EQ(fake->snapshot_asked, 300);
    fake->scale_ = 0.5; // never below 1
    data::request(fake, R"(zox-web-data:{"operation":"snapshot","width":200})", r.sink());
    // Dividing by 0.5 would give 400, capped at 300; the expected 200 shows that the scale was
    // raised to 1 first.
    EXPECT_EQ(fake->snapshot_asked, 200);
    // Without a width in the request the engine is asked for none, which the fake records as -1.
    data::request(fake, R"(zox-web-data:{"operation":"snapshot"})", r.sink());
    EXPECT_EQ(fake->snapshot_asked, -1);

    r.texts.clear();
    // The second request repeats the current state, so change_suspension returns false and
    // suspend_media is not called. It is still answered with true, hence three replies for two
    // engine calls.
    data::request(fake, R"(zox-web-data:{"operation":"suspend-media","value":true})", r.sink());
    data::request(fake, R"(zox-web-data:{"operation":"suspend-media","value":true})", r.sink());
    data::request(fake, R"(zox-web-data:{"operation":"suspend-media","value":false})", r.sink());
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"suspend", "resume"})); // the repeat runs nothing
    EXPECT_EQ(r.texts, (std::vector<std::string>(3, ok("true"))));
}

// Writing a state and reading it back must give an equal state. Reading is strict: a missing key,
// a number in place of a boolean or a null title rejects the whole text instead of falling back to
// defaults.
TEST(DataRequests, NavigationStateReader) {
    const data::NavigationState s{false, true, false, "t", "https://a/"};
    EXPECT_EQ(data::parse_navigation_state(data::to_json(s)), s);
    for (const char *bad :
         {"", "[]", R"({"can_go_back":true})",
          R"({"can_go_back":1,"can_go_forward":false,"loading":false,"title":"","url":""})",
          R"({"can_go_back":true,"can_go_forward":false,"loading":false,"title":null,"url":""})"})
        EXPECT_EQ(data::parse_navigation_state(bad), std::nullopt) << bad;
}

// The 16 hex digits after "zox-" are written twice to fill the 32 digits of a UUID and then
// grouped 8-4-4-4-12. The mapping is fixed, so one profile key leads to the same store each time.
// A missing prefix, too few digits or a non-hex digit gives nullopt.
TEST(DataStores, OnePerProfileKey) {
    EXPECT_EQ(data::store_uuid("zox-0123456789abcdef"), "01234567-89ab-cdef-0123-456789abcdef");
    for (const char *bad : {"0123456789abcdef", "zox-0123", "zox-0123456789abcdeg"})
        EXPECT_EQ(data::store_uuid(bad), std::nullopt) << bad;

    using K = data::StoreChoice::Kind;
    // A profile counts as named if either its first or its second field is set; second has an
    // empty name and is still Named. The flag in the third field selects the ephemeral store.
    const zw::WebProfile def, priv{"", std::nullopt, true}, named{"work", std::nullopt, false},
        second{"", std::string("x"), false};
    EXPECT_EQ(data::choose_store(def).kind, K::Default);
    EXPECT_EQ(data::choose_store(priv).kind, K::Ephemeral);
    EXPECT_EQ(data::choose_store(named).kind, K::Named);
    EXPECT_EQ(data::choose_store(second).kind, K::Named);
    // A separately built profile with equal fields must choose the same store, so the choice
    // depends on values and not on object identity.
    EXPECT_EQ(data::choose_store(named), data::choose_store(zw::WebProfile{"work", std::nullopt, false}));
    EXPECT_EQ(data::choose_store(named).uuid, *data::store_uuid(named.storage_key()));
    // The two named profiles have different storage keys and must not end up sharing one store.
    EXPECT_NE(data::choose_store(named).uuid, data::choose_store(second).uuid);
    EXPECT_TRUE(data::named_profiles_available());
    EXPECT_EQ(zw::host_capabilities(zw::WebRenderer::WebView).profiles, zw::Support::Native);
    EXPECT_EQ(zw::host_capabilities(zw::WebRenderer::WebView).request_filter, zw::Support::Unsupported);
}

// ---- content rules ----

namespace {

// A store whose answers come when the test says so.
struct FakeStore final : rules::RuleStore {
    // Outlives single calls of apply_rules, so a later apply can find what an earlier one
    // compiled. Keys have the form name@version.
    std::map<std::string, std::string> compiled; // identifier -> source
    std::vector<std::function<void()>> later;
    // Records compilations and removals but not lookups, so an apply that finds all its lists
    // leaves the log empty.
    std::vector<std::string> log;

    // The map is searched when the answer runs, not when the question is asked, so a lookup sees
    // what was compiled in the meantime. A null filter means not found.
    void lookup(const std::string &id, std::function<void(Filter)> done) override {
        later.push_back([this, id, done] {
            auto it = compiled.find(id);
            done(it == compiled.end() ? nullptr : std::make_shared<std::string>(it->second));
        });
    }
    // A source that starts with "bad" fails, and the text after those three characters becomes the
    // error message: "bad no rules" gives " no rules", and "bad" alone gives an empty message. The
    // captured shared pointer keeps the source alive until the answer runs.
    void compile(const std::string &id, std::shared_ptr<const std::string> source,
                 std::function<void(std::expected<Filter, std::string>)> done) override {
        log.push_back("compile " + id);
        later.push_back([this, id, source, done] {
            if (source->starts_with("bad")) {
                done(std::unexpected(source->substr(3)));
                return;
            }
            // Stored before done is called, so identifiers requested from within the completion
            // already include the new entry.
            compiled[id] = *source;
            done(std::make_shared<std::string>(*source));
        });
    }
    void identifiers(std::function<void(std::vector<std::string>)> done) override {
        std::vector<std::string> all;
        for (const auto &[k, v] : compiled)
            all.push_back(k);
        done(all);
    }
    void remove(const std::string &id) override {
        log.push_back("remove " + id);
        compiled.erase(id);
    }
    // Runs queued answers, in reverse order when asked, until none are left.
    void settle(bool reverse = false) {
        // One answer can lead to another question, as when a failed lookup starts a compilation,
        // so batches are run until the queue stays empty. Reversal applies within a batch, not
        // across batches.
        while (!later.empty()) {
            auto run = std::move(later);
            later.clear();
            if (reverse)
                std::reverse(run.begin(), run.end());
            for (auto &f : run)
                f();
        }
    }
};

// Stands in for a view and records the filters set on it and the errors reported. The callbacks
// capture this object's address, so it must stay in place while the view can still be called.
struct ViewLog {
    std::shared_ptr<rules::RuleView> view = std::make_shared<rules::RuleView>();
    std::vector<std::vector<std::string>> applied;
    std::vector<zw::ContentRulesError> errors;
    ViewLog() {
        // The fake's filters are the rule sources themselves, so each entry of applied lists the
        // source texts of one set_filters call, in the order they were passed.
        view->set_filters = [this](std::vector<rules::RuleStore::Filter> filters) {
            std::vector<std::string> texts;
            for (auto &f : filters)
                texts.push_back(*static_cast<std::string *>(f.get()));
            applied.push_back(texts);
        };
        view->report = [this](const zw::ContentRulesError &e) { errors.push_back(e); };
    }
};

} // namespace

// While rules are being prepared, the gate holds a single navigation, and the latest one wins.
// With two overlapping applies, only the completion of the newer one may release it; otherwise a
// page could load before the newest lists are in place.
TEST(ContentRules, TwoQuickAppliesRunOneNavigation) {
    auto store = std::make_shared<FakeStore>();
    ViewLog v;
    std::vector<std::string> loads;
    // The list fields are name, version and source. The load passed here is held, since the list
    // must first be looked up.
    rules::apply_rules(store, v.view, {{"ads", "1", "A1"}}, [&] { loads.push_back("first"); });
    rules::navigate(*v.view, [&] { loads.push_back("clicked"); }); // replaces the held load
    // Brings no load of its own, so the click that is already held must survive it.
    rules::apply_rules(store, v.view, {{"ads", "2", "A2"}}, std::nullopt);
    EXPECT_TRUE(v.view->gate.is_holding());
    // The older compilation completes first: it applies its lists but releases nothing.
    auto pending = std::move(store->later);
    // The two queued lookups are now in pending, one per apply and in call order, so each apply
    // can be driven to its end separately.
    store->later.clear();
    // The first apply's lookup finds nothing and queues a compilation, which settle then
    // completes.
    pending[0]();
    store->settle();
    EXPECT_TRUE(v.view->gate.is_holding());
    EXPECT_TRUE(loads.empty());
    pending[1]();
    store->settle();
    // The load named "first" never ran: the click had replaced it, and the click ran exactly once.
    EXPECT_EQ(loads, std::vector<std::string>{"clicked"});
    EXPECT_FALSE(v.view->gate.is_holding());
    ASSERT_FALSE(v.applied.empty());
    EXPECT_EQ(v.applied.back(), std::vector<std::string>{"A2"});
    // Not held: a navigation runs at once.
    rules::navigate(*v.view, [&] { loads.push_back("now"); });
    EXPECT_EQ(loads.back(), "now");
}

// Lists are looked up before they are compiled. One that fails is reported and skipped without
// blocking the others or the navigation.
TEST(ContentRules, CompiledOnceFoundLaterInListOrder) {
    auto store = std::make_shared<FakeStore>();
    ViewLog v;
    int loads = 0;
    const std::vector<rules::ContentRuleList> lists{
        {"a", "1", "A"}, {"bad", "1", "bad no rules"}, {"b", "1", "B"}};
    rules::apply_rules(store, v.view, lists, [&] { ++loads; });
    store->settle(true); // answers in reverse: the applied order is still the lists' order
    EXPECT_EQ(loads, 1);
    // A single set_filters call carries both good lists, so the view never receives a partial set
    // here.
    EXPECT_EQ(v.applied, (std::vector<std::vector<std::string>>{{"A", "B"}}));
    EXPECT_EQ(v.errors, (std::vector<zw::ContentRulesError>{{"bad", " no rules"}}));
    // Warm: found in the store, nothing compiled again.
    store->log.clear();
    rules::apply_rules(store, v.view, {{"a", "1", "A"}, {"b", "1", "B"}}, [&] { ++loads; });
    store->settle();
    EXPECT_EQ(store->log, std::vector<std::string>{});
    EXPECT_EQ(loads, 2);
    // No lists: nothing applied, the navigation runs.
    rules::apply_rules(store, v.view, {}, [&] { ++loads; });
    // No settle is needed before this check: with no lists there is nothing to wait for, and the
    // load runs within the call.
    EXPECT_EQ(loads, 3);
    // An empty set is still passed on to the view, which replaces the lists applied earlier.
    EXPECT_EQ(v.applied.back(), std::vector<std::string>{});
    // An empty compiler message is named.
    rules::apply_rules(store, v.view, {{"c", "1", "bad"}}, std::nullopt);
    store->settle();
    EXPECT_EQ(v.errors.back(), (zw::ContentRulesError{"c", "compilation failed"}));
}

// An identifier belongs to a list only if its name matches up to the last "@". So "a@x@1" is
// version 1 of the list "a@x" and not a version of "a", and "ab@1" merely shares a first letter.
TEST(ContentRules, ANewVersionRemovesOnlyItsOwnOlderVersions) {
    auto store = std::make_shared<FakeStore>();
    store->compiled = {{"a@1", "old"}, {"a@x@1", "other list"}, {"ab@1", "prefix"}, {"b@1", "B"}};
    ViewLog v;
    rules::apply_rules(store, v.view, {{"a", "2", "new"}}, std::nullopt);
    store->settle();
    // The old version is removed only after the new one was compiled, so a working version remains
    // in the store until its successor exists.
    EXPECT_EQ(store->log, (std::vector<std::string>{"compile a@2", "remove a@1"}));
    std::vector<std::string> left;
    for (const auto &[k, s] : store->compiled)
        left.push_back(k);
    EXPECT_EQ(left, (std::vector<std::string>{"a@2", "a@x@1", "ab@1", "b@1"}));

    // The identifier to keep is passed as well and is not returned. A bare "a" without a version
    // is not treated as an older version.
    EXPECT_EQ(rules::stale_identifiers({"a@1", "a@2", "a@x@1", "a", "ab@1"}, "a", "a@2"),
              std::vector<std::string>{"a@1"});
    // A list name may itself contain "@"; here "a@1" belongs to another list and is left alone.
    EXPECT_EQ(rules::stale_identifiers({"a@x@1", "a@x@2", "a@1"}, "a@x", "a@x@2"),
              std::vector<std::string>{"a@x@1"});
}

// Two ways an apply can end without filters. If the view is gone, its load is dropped with it; if
// there is no store, the load runs at once, because no answer would ever come to release it.
TEST(ContentRules, AGoneViewOrNoStore) {
    auto store = std::make_shared<FakeStore>();
    int loads = 0;
    {
        // Leaving the block destroys the test's last reference to the view while the lookup is
        // still queued.
        ViewLog v;
        rules::apply_rules(store, v.view, {{"a", "1", "A"}}, [&] { ++loads; });
    }
    store->settle(); // completions find no view
    EXPECT_EQ(loads, 0);
    ViewLog v;
    rules::apply_rules(nullptr, v.view, {{"a", "1", "A"}}, [&] { ++loads; });
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(v.view->gate.is_holding());
}

// The filter returns true to block, and decide passes that on. Blocked loads also go to the sink,
// together with the page they belong to, while allowed ones leave no trace there.
TEST(RequestHooks, BlocksReportsAndRemembersTheTopPage) {
    content::BlockedSink sink;
    std::vector<content::FilterRequest> seen;
    content::RequestHooks hooks(
        [&](const content::FilterRequest &r) {
            seen.push_back(r);
            return r.url.find("ads") != std::string::npos;
        },
        sink, true);
    using K = content::ResourceKind;
    // The address contains "ads" and would be blocked if the filter saw it.
    EXPECT_FALSE(
        hooks.decide({"zox-resource://p1/ads.js", std::nullopt, K::Script, false})); // internal: never asked
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(hooks.decide({"https://ads.example/", std::nullopt, K::Document, true}));
    EXPECT_EQ(hooks.top_url(), ""); // a blocked document never becomes the top page
    EXPECT_FALSE(hooks.decide({"https://site.example/", std::nullopt, K::Document, true}));
    EXPECT_EQ(hooks.top_url(), "https://site.example/");
    EXPECT_TRUE(hooks.decide({"https://cdn.example/ads.png", std::nullopt, K::Image, false}));
    // A request without a page address of its own is attributed to the last top document that was
    // allowed.
    EXPECT_EQ(seen.back().page_url, "https://site.example/");
    // An address given with the request takes precedence over the top page, as for a load inside a
    // frame.
    EXPECT_TRUE(hooks.decide({"https://cdn.example/ads2.png", "https://framed.example/", K::Image, false}));
    EXPECT_FALSE(hooks.decide({"https://cdn.example/pic.png", std::nullopt, K::Image, false}));
    EXPECT_EQ(hooks.top_url(), "https://site.example/"); // sub-resources do not move it

    // The future is polled by hand with a waker that does nothing. That suffices because blocked
    // loads are already waiting, so the first poll must be ready.
    auto take = sink.take_or_wait();
    const zox_async::Waker waker = zox_async::Waker::noop();
    zox_async::Context cx(waker);
    auto got = take.poll(cx);
    ASSERT_TRUE(got.is_ready());
    // All blocked loads come out in one batch, in the order they were decided. The blocked
    // document had no page yet and is listed under its own address.
    EXPECT_EQ(*got.value(), (std::vector<content::BlockedLoad>{
                                {"https://ads.example/", "https://ads.example/", K::Document},
                                {"https://cdn.example/ads.png", "https://site.example/", K::Image},
                                {"https://cdn.example/ads2.png", "https://framed.example/", K::Image}}));
}

TEST(RequestHooks, ResourceKinds) {
    using K = content::ResourceKind;
    struct Case {
        const char *url;
        std::optional<std::string_view> accept;
        bool main;
        K kind;
    } cases[] = {
        {"https://a/x.png", std::nullopt, true, K::Document},
        {"https://a/x", "text/html,application/xhtml+xml", false, K::Subdocument},
        {"https://a/x", " Application/XHTML+xml", false, K::Subdocument},
        {"https://a/x", "text/css,*/*;q=0.1", false, K::Stylesheet},
        {"https://a/x", "image/avif,image/webp", false, K::Image},
        {"https://a/x", "audio/*", false, K::Media},
        {"https://a/x", "video/webm", false, K::Media},
        {"https://a/x", "font/woff2", false, K::Font},
        {"https://a/x", "application/font-woff", false, K::Font},
        {"https://a/x", "text/event-stream", false, K::Xhr},
        {"https://a/x", "application/json", false, K::Xhr},
        {"https://a/x.js", "application/json", false, K::Script},
        {"https://a/x.MJS?v=1", "*/*", false, K::Script},
        {"https://a/b.c/x", "*/*", false, K::Unknown},
        {"https://a/x.woff2#f", std::nullopt, false, K::Font},
        {"https://a/x.m3u8", std::nullopt, false, K::Media},
        {"https://a/x.HTM", std::nullopt, false, K::Subdocument},
        {"https://a/x.json", std::nullopt, false, K::Xhr},
        {"https://a/x.avif", std::nullopt, false, K::Image},
        {"https://a/x", std::nullopt, false, K::Unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(content::infer_kind(c.url, c.accept, c.main), c.kind) << c.url;
    EXPECT_TRUE(content::is_internal("zox-resource://p2/a"));
    // The scheme makes an address internal; the same word used as a host name does not.
    EXPECT_FALSE(content::is_internal("https://zox-resource/a"));
}

// ---- the piece's requests ----

namespace {

using DataRequestTest = zw::testing::PieceTest;
using zw::testing::eval_into;

} // namespace

// Checks the sending side: what a JsHandle turns into Evaluate patches, and that a refused cookie
// is stopped before a patch is made.
TEST_F(DataRequestTest, RequestTextsAndRefusedCookies) {
    zw::JsHandle js = scope_.enter([] { return zw::JsHandle(); });
    RNode node = build(zw::WebView().js(js));
    // Remains empty until the evaluation completes, so "not finished" can be told from "finished
    // with an error". It is shared because the task writes to it after this statement has
    // returned.
    auto cleared = std::make_shared<std::optional<zw::EvalResult>>();
    auto cookie = std::make_shared<std::optional<zw::EvalResult>>();
    zox_core::present::task(eval_into(js.clear_data(), cleared));
    zox_core::present::task(
        eval_into(js.set_cookie("https://www.example.com/", "a=1; Domain=.example.com"), cookie));
    run();
    auto sent = patches(node);
    ASSERT_EQ(sent.size(), 2u);
    // The exact text can be compared because nlohmann::json sorts object keys by default, so
    // "cookie" comes before "operation" and "url" whatever the order of insertion.
    EXPECT_EQ(std::get<zw::WebPatch::Evaluate>(sent[0].value).source,
              R"(zox-web-data:{"cookie":"","operation":"clear","url":""})");
    EXPECT_EQ(
        std::get<zw::WebPatch::Evaluate>(sent[1].value).source,
        R"(zox-web-data:{"cookie":"a=1; Domain=.example.com","operation":"set-cookie","url":"https://www.example.com/"})");

    // Refused cookies complete Unsupported at once and send nothing, whichever entry sends them.
    struct Refused {
        // A factory rather than a ready future, so that each request is created and run on its own
        // turn of the loop.
        std::function<zw::JsHandle::EvalFuture()> make;
    } refused[] = {
        {[&] { return js.set_cookie("https://www.example.com/", "a=1; Domain=com"); }},
        {[&] { return js.set_cookie("http://www.example.com/", "__Host-a=1; Secure; Path=/"); }},
        {[&] { return js.data_request("set-cookie", "https://www.example.com/", "a=1\nb=2"); }},
        {[&] {
            return js.data_request_value(nlohmann::json{{"operation", "set-cookie"},
                                                        {"url", "https://www.example.com/"},
                                                        {"cookie", "__Secure-a=1"}});
        }},
        {[&] {
            // A set-cookie request without a cookie field is refused in the same way as one with a
            // bad cookie.
            return js.data_request_value(
                nlohmann::json{{"operation", "set-cookie"}, {"url", "https://a.example/"}});
        }},
    };
    for (const auto &r : refused) {
        auto out = std::make_shared<std::optional<zw::EvalResult>>();
        zox_core::present::task(eval_into(r.make(), out));
        run();
        // The first test proves that the request completed within this run, the second that it
        // completed with an error.
        ASSERT_TRUE(*out && !**out);
        EXPECT_EQ((**out).error(), zw::EvalError{zw::EvalUnsupported{}});
        EXPECT_EQ(zw::display((**out).error()), "javascript evaluation is unsupported here");
    }
    // Still the two patches from the start of the test, so none of the refused requests reached
    // the view.
    EXPECT_EQ(patches(node).size(), 2u);
}

// Supplying reader documents overrides both settings made earlier in the chain: the session key 7
// becomes 0 and keep_running becomes false.
TEST_F(DataRequestTest, ReaderDocumentsNeitherKeepNorKeepRunning) {
    auto keyed = std::move(zw::WebView(zox_reactive::Signal<std::string>(std::string("https://a.example/")))
                               .session(7)
                               .keep_running(true))
                     .reader_documents([] { return std::string("doc-1"); });
    RNode node =
        scope_.enter([&] { return zox_core::build_piece(std::move(keyed), zox_core::BuildCx(root())); });
    run();
    std::optional<zw::WebProps> found;
    // The pointer form of any_cast yields null for props of another type, so views of other kinds
    // are skipped without an exception.
    for (const auto v : toolkit().live_views())
        if (const auto *p = std::any_cast<zw::WebProps>(&toolkit().find(v)->props))
            found = *p;
    // The optional must hold props before the checks below may dereference it.
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->keep_running);
    EXPECT_EQ(found->session_key, 0u);
    (void)node;
}
