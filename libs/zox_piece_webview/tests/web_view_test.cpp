// The WebView piece over the recording toolkit: props, patches, the event
// dispatch, evaluation requests and their replies.
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/tests/piece_test.h"

#include "zox_async/coro/async.h"
#include "zox_core/build/piece.h"
#include "zox_core/piece_ops/piece_ops.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_piece_webview/controls/media.h"
#include "zox_piece_webview/piece/hosts.h"
#include "zox_pieces/canvas/canvas.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace zw = zox_piece_webview;
using zox_core::RNode;
using zox_reactive::Signal;
using zox_spec::Event;

namespace {

// Built as one character repeated once and joined with + where needed. Written inside a literal,
// "\x1f" followed by a digit such as 2 would be read as one longer hex escape, so the separator
// and the field after it would merge.
const std::string US(1, '\x1f');

// Each test builds a view on the recording toolkit, plays the engine's part by sending it events,
// and then reads the answer back from props(), patches() or a bound signal. Nothing is loaded;
// what a page would do is written out as the event's number and text.
class WebViewTest : public zw::testing::PieceTest {
public:
    // The first flush runs the work already queued, so a delay that it starts is counted from the
    // time before the step. The second runs the effects of whatever came due. advance(0) therefore
    // moves no time but still lets work that waits for a yield finish.
    void advance(std::uint64_t ms) {
        flush();
        zox_core::testing::test_platform().advance(ms);
        flush();
    }
    // Ends with run(), so callbacks, signal writes and answering patches have happened by the time
    // it returns and a test can check them on the next line. Deliveries that wait for the clock
    // still need advance().
    void send(RNode n, std::string_view name, double number, std::string text) {
        toolkit().send(n.node_id(), Event(Event::Custom{name, std::move(text), number}));
        run();
    }
    // Reads the toolkit's whole call log, not the calls of one node. The result grows over a test,
    // so a later view that opens nothing shows up as an unchanged size.
    std::vector<std::string> opened() {
        std::vector<std::string> out;
        for (const auto &c : toolkit().calls())
            if (c.op == "open_url")
                out.push_back(c.detail);
        return out;
    }
};

} // namespace

// Values present at build time travel in the props and later changes travel as patches, so the
// patch list must be empty until the first set().
TEST_F(WebViewTest, PropsCarryTheOptionsAndReactiveOptionsPatch) {
    Signal<double> zoom(7.5);
    Signal<bool> scripts(true);
    Signal<std::string> url(std::string("https://a.example/"));
    RNode node = build(zw::WebView(url)
                           .zoom(zoom)
                           .scripts_enabled(scripts)
                           .on_script_message("first", [](auto &) { return std::nullopt; })
                           .on_script_message("second", [](auto &) { return std::nullopt; })
                           .on_script_message("first", [](auto &) { return std::string("kept"); })
                           .user_agent("UA"));
    const zw::WebProps p = props(node);
    EXPECT_EQ(p.url, "https://a.example/");
    // The zoom is clamped at both ends: 7.5 becomes 5.0 here, and 0.1 becomes 0.25 in the patch
    // below.
    EXPECT_EQ(p.zoom, 5.0);
    EXPECT_EQ(p.storage_key, zw::WebProfile{}.storage_key());
    // A name registered twice is listed once, at the place of its last registration: first,
    // second, first gives second, first.
    EXPECT_EQ(p.message_handlers, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(p.user_agent, "UA");
    EXPECT_TRUE(patches(node).empty());
    zoom.set(0.1);
    flush();
    zoom.set(0.2); // clamps to the same 0.25: no second patch
    flush();
    scripts.set(false);
    flush();
    url.set("https://b.example/");
    flush();
    // Four changes were flushed one by one, but three patches come out, in the order of the
    // changes, because the step from 0.1 to 0.2 does not alter the clamped value.
    EXPECT_EQ(patches(node), (std::vector<zw::WebPatch>{{zw::WebPatch::Zoom{0.25}},
                                                        {zw::WebPatch::ScriptsEnabled{false}},
                                                        {zw::WebPatch::Navigate{"https://b.example/"}}}));
}

TEST_F(WebViewTest, TriggersSendOneCommandEach) {
    zox_reactive::Trigger back, reload;
    RNode node = build(zw::WebView().back(back).reload(reload));
    // A trigger carries no value that could be compared with the last one, so notifying it twice
    // sends two Back patches. The flush after each notify keeps the patches in the order of the
    // notifications.
    back.notify();
    flush();
    reload.notify();
    flush();
    back.notify();
    flush();
    EXPECT_EQ(patches(node), (std::vector<zw::WebPatch>{
                                 {zw::WebPatch::Back{}}, {zw::WebPatch::Reload{}}, {zw::WebPatch::Back{}}}));
}

TEST_F(WebViewTest, AFinishedLoadWritesTheAddressWithoutLoadingItAgain) {
    Signal<std::string> url(std::string("zox-resource://p1/index.html"));
    int loads = 0;
    RNode node = build(zw::WebView(url).on_load([&] { ++loads; }));
    // The address in the props counts as a navigation under way, so this first finish report is
    // accepted: it writes the bound signal, with the fragment the page added, and runs the load
    // callback once.
    send(node, zw::events::kUrl, 0, "zox-resource://p1/index.html#top");
    EXPECT_EQ(url.get_untracked(), "zox-resource://p1/index.html#top");
    EXPECT_EQ(loads, 1);
    // The view reported this address itself: no second navigation.
    EXPECT_TRUE(patches(node).empty());
    // With no navigation under way a finish report writes nothing.
    send(node, zw::events::kUrl, 0, "zox-resource://p1/other.html");
    EXPECT_EQ(url.get_untracked(), "zox-resource://p1/index.html#top");
    EXPECT_EQ(loads, 1);
    // The application's own change still navigates.
    url.set("zox-resource://p1/two.html");
    flush();
    EXPECT_EQ(patches(node),
              (std::vector<zw::WebPatch>{{zw::WebPatch::Navigate{"zox-resource://p1/two.html"}}}));
}

TEST_F(WebViewTest, ScriptMessagesAreAnsweredUnderThePolicy) {
    std::vector<std::string> seen;
    RNode node = build(zw::WebView()
                           .message_policy({true, std::vector<std::string>{"https://a.example"}})
                           .on_script_message("save", [&](const zw::navigation::ScriptMessage &m) {
                               seen.push_back(m.payload);
                               return std::optional<std::string>("saved");
                           }));
    // The payload is "p" and the id, so the entries of seen tell which report reached the
    // callback. The reports after the first each change one thing about it: the frame, the origin
    // or the handler's name.
    auto report = [](std::uint64_t id, std::string name, std::string origin, bool main) {
        return nlohmann::json{{"id", id},
                              {"message",
                               {{"name", name},
                                {"payload", "p" + std::to_string(id)},
                                {"origin", origin},
                                {"main_frame", main}}}}
            .dump();
    };
    send(node, zw::events::kMessage, -8, report(1, "save", "https://a.example", true));
    send(node, zw::events::kMessage, -8, report(2, "save", "https://a.example", false)); // a sub-frame
    send(node, zw::events::kMessage, -8, report(3, "save", "https://evil.example", true));
    send(node, zw::events::kMessage, -8, report(4, "other", "https://a.example", true));
    // Neither of the next two reports has a usable id: one is not JSON and the other's id is
    // negative. There is nothing to address a reply to, so they leave no patch at all, unlike the
    // refused messages 2 to 4.
    send(node, zw::events::kMessage, -8, "{not json");
    send(node, zw::events::kMessage, -8, R"({"id":-5,"message":{}})");
    // An empty ScriptReply stands for a message that was not delivered. Only report 1 passes the
    // policy and has a handler, so it alone is answered with the callback's "saved".
    EXPECT_EQ(seen, (std::vector<std::string>{"p1"}));
    // Every well-formed message is answered, so the page never waits.
    EXPECT_EQ(patches(node), (std::vector<zw::WebPatch>{{zw::WebPatch::ScriptReply{1, "saved"}},
                                                        {zw::WebPatch::ScriptReply{2, ""}},
                                                        {zw::WebPatch::ScriptReply{3, ""}},
                                                        {zw::WebPatch::ScriptReply{4, ""}}}));
}

TEST_F(WebViewTest, LinksFollowThePolicies) {
    std::vector<std::string> asked;
    RNode plain = build(zw::WebView());
    // Without an on_app_link callback the view decides by scheme: the web and mail links go to the
    // system, the file link goes nowhere.
    send(plain, zw::events::kLink, -1, "https://a.example/");
    send(plain, zw::events::kLink, -1, "file:///etc/passwd"); // a page chose it: never to the system
    send(plain, zw::events::kLink, -1, "mailto:x@y.example");
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://a.example/", "mailto:x@y.example"}));

    // The callback's answer replaces that default. View loads the link in the view itself, as a
    // Navigate patch, and Handled leaves everything to the application.
    RNode app = build(zw::WebView().on_app_link([&](const std::string &u) {
        asked.push_back(u);
        return u.starts_with("https://view") ? zw::LinkPolicy::View
               : u.starts_with("zed:")       ? zw::LinkPolicy::View
                                             : zw::LinkPolicy::Handled;
    }));
    send(app, zw::events::kLink, -1, "https://view.example/");
    send(app, zw::events::kLink, -1, "zed:thing"); // View on a scheme the engine lacks does nothing
    send(app, zw::events::kLink, -1, "https://handled.example/");
    // The callback is asked about each link, also the one whose scheme the engine cannot load. The
    // two opened addresses counted below are still those of the plain view, so none of these three
    // went to the system.
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(patches(app), (std::vector<zw::WebPatch>{{zw::WebPatch::Navigate{"https://view.example/"}}}));
    EXPECT_EQ(opened().size(), 2u);
}

using zw::testing::eval_into;

TEST_F(WebViewTest, EvaluationRepliesCompleteTheirRequests) {
    zw::JsHandle js = scope_.enter([] { return zw::JsHandle(); });
    RNode node = build(zw::WebView().js(js));
    // There are three levels to read here: the optional is empty until the request completes, the
    // EvalResult in it holds a value or an error, and below that is the text. Hence *first asks
    // whether it is done, **first whether it succeeded, and ***first is the result.
    auto first = std::make_shared<std::optional<zw::EvalResult>>();
    auto second = std::make_shared<std::optional<zw::EvalResult>>();
    zox_core::present::task(eval_into(js.eval("1+1"), first));
    zox_core::present::task(eval_into(js.eval("throw 1"), second));
    // Nothing is sent until the tasks have run, so this must come before the patches are read. The
    // two requests then appear in the order in which they were started.
    run();
    auto sent = patches(node);
    ASSERT_EQ(sent.size(), 2u);
    // The id is the only link between a request and its reply. It travels back in the event's
    // number, a double, which holds whole numbers exactly up to 2^53.
    const auto a = std::get<zw::WebPatch::Evaluate>(sent[0].value);
    const auto b = std::get<zw::WebPatch::Evaluate>(sent[1].value);
    EXPECT_EQ(a.source, zw::wrap_script("1+1"));
    // Replies in any order; each pairs with its own request.
    send(node, zw::events::kEval, static_cast<double>(b.id), "0" + US + "Error" + US + "1");
    // The reply's first field says how it went: "1" is followed by the value, "0" by the error's
    // name and message. The failed one above, with Error and 1, is shown as "Error: 1".
    send(node, zw::events::kEval, static_cast<double>(a.id), "1" + US + "2");
    ASSERT_TRUE(*first && **first);
    EXPECT_EQ(***first, "2");
    ASSERT_TRUE(*second && !**second);
    EXPECT_EQ(zw::display((**second).error()), "Error: 1");
    // A second reply for a finished request is ignored.
    send(node, zw::events::kEval, static_cast<double>(a.id), "1" + US + "3");
    EXPECT_EQ(***first, "2");
}

TEST_F(WebViewTest, ARefusedEvalIsRetriedOnceAsAnExpression) {
    zw::JsHandle js = scope_.enter([] { return zw::JsHandle(); });
    RNode node = build(zw::WebView().js(js));
    auto out = std::make_shared<std::optional<zw::EvalResult>>();
    zox_core::present::task(eval_into(js.eval("document.title"), out));
    run();
    const auto id = std::get<zw::WebPatch::Evaluate>(patches(node).at(0).value).id;
    // The error name ZoxEvalRefused is not passed on to the caller at first. It makes the view
    // send the same source once more, in its expression form.
    send(node, zw::events::kEval, static_cast<double>(id), "0" + US + "ZoxEvalRefused" + US + "csp");
    ASSERT_EQ(patches(node).size(), 2u);
    // The retry keeps the id of the first attempt, so the caller's request stays open and the next
    // reply still finds it. A new id would leave that request without an answer.
    EXPECT_EQ(std::get<zw::WebPatch::Evaluate>(patches(node)[1].value),
              (zw::WebPatch::Evaluate{id, zw::wrap_expression("document.title")}));
    EXPECT_FALSE(*out);
    // Refused again, now without a fallback: the caller sees EvalError.
    send(node, zw::events::kEval, static_cast<double>(id), "0" + US + "ZoxEvalRefused" + US + "csp");
    ASSERT_TRUE(*out && !**out);
    EXPECT_EQ(zw::display((**out).error()), "EvalError: csp");
}

TEST_F(WebViewTest, EvaluationOnAGoneViewFailsWithoutSending) {
    zw::JsHandle js = scope_.enter([] { return zw::JsHandle(); });
    auto pending = std::make_shared<std::optional<zw::EvalResult>>();
    auto unbuilt = std::make_shared<std::optional<zw::EvalResult>>();
    // No view has taken the handle yet, so the request fails at once with EvalGone instead of
    // waiting for a view that might come later.
    zox_core::present::task(eval_into(js.eval("1"), unbuilt));
    run();
    ASSERT_TRUE(*unbuilt && !**unbuilt);
    EXPECT_EQ((**unbuilt).error(), zw::EvalError{zw::EvalGone{}});

    // The view gets a scope of its own so that it can be disposed while the handle, which belongs
    // to the outer scope, lives on.
    auto inner = scope_.enter([] { return zox_reactive::Scope::child(); });
    inner.enter([&] { zox_core::build_piece(zw::WebView().js(js), zox_core::BuildCx(root())); });
    zox_core::present::task(eval_into(js.eval("1"), pending));
    run();
    // Checked before the dispose, to show that the request was really waiting. Its EvalGone below
    // then comes from the end of the view, not from the call to eval.
    EXPECT_FALSE(*pending);
    inner.dispose();
    run();
    ASSERT_TRUE(*pending && !**pending);
    EXPECT_EQ((**pending).error(), zw::EvalError{zw::EvalGone{}});
}

TEST_F(WebViewTest, PieceOperationEvaluates) {
    // The operation is looked up by its name, so it has to be registered before piece_operation
    // can find it.
    zw::register_script_eval();
    RNode node = build(zw::WebView());
    std::optional<std::expected<std::string, std::string>> answer;
    // The returned true says that the operation was taken on, not that it succeeded. The result
    // comes through the callback once the view's kEval reply arrives, with an error flattened to
    // text: TypeError and x become "TypeError: x".
    ASSERT_TRUE(zox_core::piece_ops::piece_operation(node, "zox.webview.eval", "1+1",
                                                     [&](auto r) { answer = std::move(r); }));
    const auto e = std::get<zw::WebPatch::Evaluate>(patches(node).at(0).value);
    send(node, zw::events::kEval, static_cast<double>(e.id), "0" + US + "TypeError" + US + "x");
    ASSERT_TRUE(answer && !*answer);
    EXPECT_EQ(answer->error(), "TypeError: x");
}

TEST_F(WebViewTest, PageStatesAreCoalescedIntoTheirBinding) {
    Signal<zw::PageState> state(zw::PageState{});
    int writes = 0;
    // Counts the writes to the binding, which the final value alone would not show: ten reports
    // must arrive as one change.
    zox_reactive::watch([&] { return state.get(); }, [&](const zw::PageState &) { ++writes; });
    RNode node = build(zw::WebView().page_state(state));
    // The first state is asked for at once (after one yield).
    EXPECT_TRUE(patches(node).empty());
    advance(0);
    EXPECT_EQ(patches(node), (std::vector<zw::WebPatch>{{zw::WebPatch::ReportState{}}}));
    // The last report wins, not the one furthest on: the loop ends with "0.10", which is less than
    // the "0.9" before it, and the state holds 0.10 with the title T10. The fields are flags,
    // progress, address and title.
    for (int i = 1; i <= 10; ++i)
        send(node, zw::events::kState, -5,
             "110" + US + "0." + std::to_string(i) + US + "https://a/" + US + "T" + std::to_string(i));
    // A report that cannot be read is dropped without touching the one that waits, so T10 is still
    // delivered.
    send(node, zw::events::kState, -5, "broken");
    EXPECT_EQ(writes, 0);
    // The pending state is held for 16 ms: after 15 nothing has been written, and one more
    // millisecond delivers it. Both sides of the limit are checked, so a change to the delay fails
    // here.
    advance(15);
    EXPECT_EQ(writes, 0);
    advance(1);
    EXPECT_EQ(writes, 1);
    // The three flag digits become the three booleans at the end: "110" gives true, true, false.
    EXPECT_EQ(state.get_untracked(), (zw::PageState{"https://a/", "T10", 0.10, true, true, false}));
    // A report equal to the binding's value writes nothing.
    send(node, zw::events::kState, -5, "110" + US + "0.1" + US + "https://a/" + US + "T10");
    advance(16);
    EXPECT_EQ(writes, 1);
    send(node, zw::events::kState, -5, "000" + US + "1" + US + "https://a/" + US + "A");
    advance(16);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(state.get_untracked().progress, 1.0);
}

TEST_F(WebViewTest, ScrollStatesAndADisposedSink) {
    Signal<zw::ScrollState> scroll(zw::ScrollState{});
    auto inner = scope_.enter([] { return zox_reactive::Scope::child(); });
    RNode node = inner.enter(
        [&] { return zox_core::build_piece(zw::WebView().scroll_state(scroll), zox_core::BuildCx(root())); });
    send(node, "scroll", -6, "1" + US + "2" + US + "3" + US + "2"); // a flag of 2 reads as nothing
    send(node, "scroll", -6, "1" + US + "2" + US + "3" + US + "1");
    advance(16);
    EXPECT_EQ(scroll.get_untracked(), (zw::ScrollState{1, 2, 3, true}));
    // This report is still waiting when the scope is disposed. The clock then moves 32 ms, twice
    // the delay, so a delivery that had survived would have changed the signal, which lives
    // outside the scope.
    send(node, "scroll", -6, "4" + US + "5" + US + "6" + US + "0");
    inner.dispose(); // the pending delivery goes with the scope
    advance(32);
    EXPECT_EQ(scroll.get_untracked(), (zw::ScrollState{1, 2, 3, true}));
}

TEST_F(WebViewTest, NavigationEventsFollowTheReports) {
    std::vector<std::pair<std::string, std::string>> seen; // kind, url
    // The last branch takes whatever alternative is left and reads its crashed member. A new kind
    // of navigation without such a member stops the test from compiling, and one that has it would
    // be reported as gone.
    auto kind_name = [](const zw::navigation::NavigationKind &k) {
        return std::visit(
            [](const auto &v) -> std::string {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, zw::navigation::NavigationKind::Started>)
                    return "started";
                else if constexpr (std::is_same_v<V, zw::navigation::NavigationKind::Redirected>)
                    return "redirected";
                else if constexpr (std::is_same_v<V, zw::navigation::NavigationKind::Finished>)
                    return "finished";
                else if constexpr (std::is_same_v<V, zw::navigation::NavigationKind::Failed>)
                    return "failed";
                else
                    return v.crashed ? "gone-crashed" : "gone";
            },
            k.value);
    };
    Signal<std::string> url(std::string("https://a.example/"));
    zox_reactive::Trigger reload;
    bool gone = false;
    RNode node = build(zw::WebView(url)
                           .reload(reload)
                           .on_renderer_gone([&](bool c) { gone = c; })
                           .on_navigation([&](const zw::navigation::NavigationEvent &e) {
                               seen.emplace_back(kind_name(e.kind), e.url);
                           }));
    // The first report for the address of the props gives "started". The next one, with another
    // address before any finish, gives "redirected" rather than a second start.
    send(node, zw::events::kState, -5, "100" + US + "0.2" + US + "https://a.example/" + US);
    send(node, zw::events::kState, -5, "100" + US + "0.5" + US + "https://b.example/" + US);
    send(node, zw::events::kUrl, 0, "https://b.example/");
    // A reload starts a navigation to the present address by itself; no state report is needed for
    // the "started" that follows. The finish report after it is then accepted like that of any
    // other load.
    reload.notify();
    flush();
    send(node, zw::events::kUrl, 0, "https://b.example/");
    send(node, zw::events::kNotice, -12, R"({"kind":"renderer-gone","crashed":true})");
    EXPECT_EQ(seen,
              (std::vector<std::pair<std::string, std::string>>{{"started", "https://a.example/"},
                                                                {"redirected", "https://b.example/"},
                                                                {"finished", "https://b.example/"},
                                                                {"started", "https://b.example/"},
                                                                {"finished", "https://b.example/"},
                                                                {"gone-crashed", "https://b.example/"}}));
    EXPECT_TRUE(gone);
    // The signal followed the redirect to b.example, yet no Navigate patch was sent: the one
    // command is the reload that the application asked for.
    EXPECT_EQ(patches(node), (std::vector<zw::WebPatch>{{zw::WebPatch::Reload{}}}));
}

TEST_F(WebViewTest, InlineHtmlIsTaggedAndOlderReportsAreDropped) {
    // The text opens with a UTF-8 byte order mark, blanks and an upper-case doctype. All three are
    // cleaned away, so the document begins with exactly one lower-case doctype.
    Signal<std::string> html(std::string("\xEF\xBB\xBF  <!DOCTYPE html><p>one"));
    Signal<std::string> url{std::string()};
    int loads = 0;
    auto view = zw::WebView(url).on_load([&] { ++loads; }).on_navigation([](auto &) {}).html(html);
    // html() can refuse its options, so it returns a result that has to be checked before the view
    // is moved out of it. The calls at the end of this test show two such refusals.
    ASSERT_TRUE(view);
    RNode node = build(std::move(*view));
    const zw::WebProps p = props(node);
    EXPECT_EQ(p.url, "about:blank");
    ASSERT_TRUE(p.document);
    EXPECT_EQ(p.document->html, "<!doctype html><p>one");
    EXPECT_EQ(p.document->base, "about:blank?zox-document-id=1");
    // Each new text gets the next document id in its address. The id tells a finish report of the
    // current document from a late one of the document before it.
    html.set("<p>two");
    flush();
    ASSERT_EQ(patches(node).size(), 1u);
    EXPECT_EQ(std::get<zw::WebPatch::LoadDocument>(patches(node)[0].value).base,
              "about:blank?zox-document-id=2");
    // The first document's late finish is dropped: no address, no load callback.
    send(node, zw::events::kUrl, 0, "about:blank?zox-document-id=1");
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(url.get_untracked(), "");
    send(node, zw::events::kUrl, 0, "about:blank?zox-document-id=2");
    EXPECT_EQ(loads, 1);
    // The id is the view's own mark and is taken off before the address reaches the binding, so
    // the application sees plain about:blank.
    EXPECT_EQ(url.get_untracked(), "about:blank");

    // With a base the document is served by the view's own provider.
    auto based = zw::WebView().html(std::string("<p>x"), {std::string("https://b.example/"), std::nullopt});
    ASSERT_TRUE(based);
    const zw::WebProps q = props(build(std::move(*based)));
    ASSERT_TRUE(q.resource_provider);
    EXPECT_TRUE(q.url.starts_with("zox-resource://p" + std::to_string(*q.resource_provider) +
                                  "/document?zox-document-id="));
    const auto served = zw::resources::respond(*q.resource_provider, q.url, "GET", "");
    EXPECT_EQ(served.status, 200);
    // The meta and base tags are put in right after the doctype, ahead of the given text, so that
    // relative addresses in it resolve against the base.
    EXPECT_EQ(served.body_view(),
              "<!doctype html><meta charset=\"utf-8\"><base href=\"https://b.example/\"><p>x");
    // An id that is not the view's current document is answered with 410, so an outdated address
    // does not get the present text.
    EXPECT_EQ(zw::resources::respond(*q.resource_provider,
                                     "zox-resource://p" + std::to_string(*q.resource_provider) +
                                         "/document?zox-document-id=999",
                                     "GET", "")
                  .status,
              410);

    EXPECT_EQ(zw::WebView().html(std::string(), {std::string("ftp://x/"), std::nullopt}).error().message(),
              "expected an absolute HTTP(S) base URL without credentials");
    EXPECT_EQ(zw::WebView()
                  .html(std::string(), {std::nullopt, std::vector<std::string>{"https://a.example/x"}})
                  .error()
                  .message(),
              "expected an HTTP(S) origin without a path or credentials");
}

TEST_F(WebViewTest, BlockedLoadsArriveInBatches) {
    std::vector<std::size_t> batches;
    RNode node = build(zw::WebView().on_blocked([&](const auto &loads) { batches.push_back(loads.size()); }));
    ASSERT_TRUE(props(node).blocked_sink);
    EXPECT_TRUE(props(node).blocked_callback);
    const std::string one =
        R"({"url":"https://t.example/a.js","page_url":"https://a.example/","kind":"script"})";
    // The first list is delivered at once as one call with two loads. After that the callback
    // rests for 100 ms and further loads are gathered.
    send(node, zw::events::kBlocked, -7, "[" + one + "," + one + "]");
    EXPECT_EQ(batches, (std::vector<std::size_t>{2}));
    send(node, zw::events::kBlocked, -7, one); // one load, not in a list
    send(node, zw::events::kBlocked, -7, R"([{"url":"x","page_url":"y","kind":"bogus"}])");
    send(node, zw::events::kBlocked, -7, "[" + one + "]");
    EXPECT_EQ(batches.size(), 1u); // resting
    advance(100);
    // The second 2 is the single load without a list and the one in a list, gathered over the
    // rest. The entry with the unknown kind was dropped and does not count.
    EXPECT_EQ(batches, (std::vector<std::size_t>{2, 2}));
    props(node).blocked_sink->push({"u", "p", zw::content::ResourceKind::Image}); // from the native side
    advance(100);
    EXPECT_EQ(batches, (std::vector<std::size_t>{2, 2, 1}));
    EXPECT_EQ(zw::content::to_json({{"u", "p", zw::content::ResourceKind::WebSocket}}),
              R"([{"url":"u","page_url":"p","kind":"web-socket"}])");
}

TEST_F(WebViewTest, AViewItsEngineCannotHonourShowsBlank) {
    // Host registrations are shared by the whole process. They are cleared first, so that the
    // missing host below does not depend on earlier tests, and again at the end, so that this host
    // does not reach later ones.
    zw::reset_servo_host_for_tests();
    zw::renderer::reset_hosts_for_tests();
    EXPECT_EQ(zw::WebView().renderer(zw::WebRenderer::Servo).error().message(),
              "Servo renderer is unavailable in this build");
    EXPECT_FALSE(zw::renderer_available(zw::WebRenderer::Servo));
    EXPECT_EQ(zw::host_capabilities(zw::WebRenderer::Servo), zw::HostCapabilities{});
    // A host without private browsing blocks a private profile only.
    ASSERT_TRUE(
        zw::register_servo_host({true, zw::Support::Unsupported, zw::Support::Native, zw::Support::Native}));
    // The first registration stays: a second host with other abilities is turned down, so the
    // private profile below still meets a host that cannot serve it.
    EXPECT_FALSE(
        zw::register_servo_host({true, zw::Support::Native, zw::Support::Native, zw::Support::Native}));
    zw::JsHandle js = scope_.enter([] { return zw::JsHandle(); });
    zox_reactive::Trigger back;
    Signal<double> zoom(1.0);
    // The profile's last field, true, makes it private, which this host does not support. Every
    // other option is set as well, to show that none of them reaches the blank view.
    auto blocked = zw::WebView(Signal<std::string>(std::string("https://a.example/")))
                       .back(back)
                       .zoom(zoom)
                       .profile({"p", std::nullopt, true})
                       .js(js)
                       .page_state(Signal<zw::PageState>(zw::PageState{}))
                       .renderer(zw::WebRenderer::Servo);
    ASSERT_TRUE(blocked);
    RNode node = build(std::move(*blocked));
    EXPECT_TRUE(props(node).blocked);
    EXPECT_EQ(props(node).url, "about:blank");
    EXPECT_TRUE(zw::private_blocked(node));
    auto out = std::make_shared<std::optional<zw::EvalResult>>();
    zox_core::present::task(eval_into(js.eval("1"), out));
    advance(0);
    ASSERT_TRUE(*out && !**out);
    EXPECT_EQ((**out).error(), zw::EvalError{zw::EvalUnsupported{}});
    back.notify();
    zoom.set(2.0);
    flush();
    zw::register_script_eval();
    std::optional<std::expected<std::string, std::string>> answer;
    zox_core::piece_ops::piece_operation(node, "zox.webview.eval", "1",
                                         [&](auto r) { answer = std::move(r); });
    // The operation is refused during the call itself: nothing was run or sent between it and this
    // check.
    ASSERT_TRUE(answer && !*answer);
    EXPECT_EQ(answer->error(), "javascript evaluation is unsupported here");
    EXPECT_TRUE(patches(node).empty()); // no state report, no command, no zoom for a blank view
    // The same renderer without the private profile is built normally, so the block above came
    // from the profile and not from the engine.
    auto open = zw::WebView().renderer(zw::WebRenderer::Servo);
    ASSERT_TRUE(open);
    EXPECT_FALSE(props(build(std::move(*open))).blocked); // the default profile is fine
    zw::reset_servo_host_for_tests();
}

TEST_F(WebViewTest, ViewsOfOneSessionShareOneProvider) {
    auto first = zw::resources::ResourceProvider::make(
        [](auto &) { return zw::resources::ResourceResponse::not_found(); });
    auto second = zw::resources::ResourceProvider::make(
        [](auto &) { return zw::resources::ResourceResponse::not_found(); });
    // What a named session shares outlives the test body. With a fixed name a repeated run would
    // find the provider of the run before, and the comparison with first would fail.
    static int run = 0; // a new session each time the test runs
    const std::uint64_t session = zw::WebSession::global("shared-test-" + std::to_string(++run));
    // The first view built for a session and profile settles the provider, so the order of a and b
    // matters: b comes with second but is served by first.
    RNode a = build(zw::web_view_resources(first, "index.html").session(session));
    Signal<std::string> url(second.url("other.html"));
    RNode b = build(zw::WebView(url).resources(second).session(session));
    EXPECT_EQ(props(a).resource_provider, first.number());
    EXPECT_EQ(props(b).resource_provider, first.number());
    // Since b's own address belonged to the provider it did not get, it is replaced by the address
    // of a, index.html rather than other.html, and the bound signal is changed along with it.
    EXPECT_EQ(props(b).url, first.url("index.html"));
    EXPECT_EQ(url.get_untracked(), first.url("index.html"));
    // Another profile is another key.
    RNode c = build(zw::WebView(Signal<std::string>(second.url("x")))
                        .resources(second)
                        .session(session)
                        .profile({"work", std::nullopt, false}));
    EXPECT_EQ(props(c).resource_provider, second.number());
}

TEST_F(WebViewTest, MediaSuspensionRunsInThePageAndAfterEachLoad) {
    Signal<bool> suspended(true);
    Signal<std::string> url(std::string("https://a.example/"));
    RNode node = build(zw::WebView(url).media_suspended(suspended));
    // The first suspension call is sent after a yield, not during the build, so the list would
    // still be empty without this step.
    advance(0);
    auto evals = [&] {
        std::vector<std::string> out;
        for (const auto &p : patches(node))
            if (const auto *e = std::get_if<zw::WebPatch::Evaluate>(&p.value))
                out.push_back(e->source);
        return out;
    };
    const std::string on = zw::wrap_expression(zw::controls::suspension_call(true));
    const std::string off = zw::wrap_expression(zw::controls::suspension_call(false));
    EXPECT_EQ(evals(), (std::vector<std::string>{on}));
    send(node, zw::events::kUrl, 0, "https://a.example/");
    // A new page knows nothing of the earlier call, so it is repeated after each finished load for
    // as long as the signal is true.
    EXPECT_EQ(evals(), (std::vector<std::string>{on, on}));
    suspended.set(false);
    run();
    // Starts a navigation to b.example, so that the finish report after it counts as a real load.
    // Without it that report could be ignored, and the missing call would prove nothing.
    send(node, zw::events::kState, -5, "100" + US + "0" + US + "https://b.example/" + US);
    send(node, zw::events::kUrl, 0, "https://b.example/"); // not suspended: nothing again
    EXPECT_EQ(evals(), (std::vector<std::string>{on, on, off}));
}

namespace {
// The host's lambdas capture nothing, so the log has to be at namespace scope for them to reach
// it. It outlives a test and must be cleared before use.
std::vector<std::string> surface_log;
const zw::renderer::surface::Host kSurface{
    [](const zw::WebProps &, RNode n) {
        surface_log.push_back("attach " + std::to_string(n.index));
        return true;
    },
    [](RNode n) { surface_log.push_back("detach " + std::to_string(n.index)); },
    [](RNode n, const zw::WebPatch &p) {
        surface_log.push_back("patch " + std::to_string(n.index) + " " + std::to_string(p.tag()));
    },
    {1, 7}};
const zw::renderer::surface::Host kOtherSurface{};
// The two native hosts hold the same values; registration tells them apart by identity. Kept at
// namespace scope, they also outlive each registration made with them.
const zw::renderer::appkit::Host kNative{};
const zw::renderer::appkit::Host kOtherNative{};
} // namespace

TEST_F(WebViewTest, AnotherEnginesHostsAndSurfaces) {
    namespace r = zw::renderer;
    r::reset_hosts_for_tests();
    zw::reset_servo_host_for_tests();
    surface_log.clear();
    ASSERT_TRUE(zw::register_servo_host({}));
    EXPECT_EQ(r::message(r::appkit::register_host(zw::WebRenderer::WebView, kNative).error()),
              "the native renderer cannot be replaced");
    EXPECT_TRUE(r::appkit::register_host(zw::WebRenderer::Servo, kNative));
    // Registering the same host again succeeds and changes nothing, while the equal but separate
    // kOtherNative is refused.
    EXPECT_TRUE(r::appkit::register_host(zw::WebRenderer::Servo, kNative));
    EXPECT_EQ(r::message(r::appkit::register_host(zw::WebRenderer::Servo, kOtherNative).error()),
              "renderer already registered by another adapter");
    std::optional<r::RegistrationError> off;
    // The join comes before off is read, so the other thread's write is complete by then. The
    // refusal leaves no entry behind: the registration on this thread succeeds afterwards.
    std::thread([&] { off = r::surface::register_host(zw::WebRenderer::Servo, kSurface).error(); }).join();
    EXPECT_EQ(off, r::RegistrationError::NotOnUiThread);
    EXPECT_FALSE(r::capabilities(zw::WebRenderer::WebView));
    EXPECT_EQ(r::capabilities(zw::WebRenderer::Servo), kNative.capabilities);
    ASSERT_TRUE(r::surface::register_host(zw::WebRenderer::Servo, kSurface));
    EXPECT_FALSE(r::surface::register_host(zw::WebRenderer::Servo, kOtherSurface));
    // With both kinds of host registered, the surface host's capabilities replace the native
    // host's ones that were reported before.
    EXPECT_EQ(r::capabilities(zw::WebRenderer::Servo), (r::Capabilities{1, 7}));

    // A view of that engine is a canvas node on the host's surface; its patches go there.
    zox_reactive::Trigger back;
    auto inner = scope_.enter([] { return zox_reactive::Scope::child(); });
    auto view = zw::WebView().back(back).renderer(zw::WebRenderer::Servo);
    ASSERT_TRUE(view);
    RNode node =
        inner.enter([&] { return zox_core::build_piece(std::move(*view), zox_core::BuildCx(root())); });
    EXPECT_TRUE(r::surface::owns(node));
    // this-> is needed because the local variable view hides the fixture's method of that name.
    EXPECT_EQ(toolkit().find(this->view(node))->kind, "zox.canvas");
    EXPECT_FALSE(r::surface::attach(kSurface, {}, node)); // already there: one entry
    back.notify();
    flush();
    inner.dispose();
    EXPECT_FALSE(r::surface::owns(node));
    const std::string n = std::to_string(node.index);
    // One attach shows that the second call above added no entry. The 2 is the tag of Back, and
    // the detach comes from disposing the scope. The node's index was kept as a number, so it can
    // still be read here.
    EXPECT_EQ(surface_log, (std::vector<std::string>{"attach " + n, "patch " + n + " 2", "detach " + n}));
    r::reset_hosts_for_tests();
    zw::reset_servo_host_for_tests();
}

TEST_F(WebViewTest, PatchTagsAndTheSmallerOptions) {
    using P = zw::WebPatch;
    // The numbers are written out because a host can go by tag() alone, as the surface log above
    // does. Inserting or moving a patch kind shifts them and fails here.
    const std::pair<P, std::size_t> tags[] = {
        {{P::Navigate{}}, 0},     {{P::LoadDocument{}}, 1}, {{P::Back{}}, 2},
        {{P::Forward{}}, 3},      {{P::Stop{}}, 4},         {{P::Reload{}}, 5},
        {{P::HardReload{}}, 6},   {{P::Evaluate{}}, 7},     {{P::ReportState{}}, 8},
        {{P::Zoom{}}, 9},         {{P::DesktopMode{}}, 10}, {{P::ScriptsEnabled{}}, 11},
        {{P::Rules{}}, 12},       {{P::ScriptReply{}}, 13}, {{P::MediaAnswer{}}, 14},
        {{P::PromptAnswer{}}, 15}};
    for (const auto &[patch, tag] : tags)
        EXPECT_EQ(patch.tag(), tag);

    // Content rules: the first lists travel with the props, a change sends the new
    // ones, an equal value (a new text object with the same rules) sends nothing.
    using zox_piece_webview::rules::ContentRuleList;
    const ContentRuleList one{"ads", "1", "[1]"}, two{"ads", "2", "[2]"};
    Signal<std::vector<ContentRuleList>> rules(std::vector<ContentRuleList>{one});
    RNode ruled = build(zw::WebView().content_rules(rules).page_text("kept"));
    EXPECT_EQ(props(ruled).content_rules, (std::vector<ContentRuleList>{one}));
    EXPECT_EQ(props(ruled).page_texts, (std::vector<std::string>{"kept"}));
    rules.set({ContentRuleList{"ads", "1", "[1]"}});
    flush();
    EXPECT_TRUE(patches(ruled).empty());
    rules.set({one, two});
    flush();
    // The patch carries the complete new list, not just the added entry, so a receiver can replace
    // what it has.
    EXPECT_EQ(patches(ruled), (std::vector<P>{{P::Rules{{one, two}}}}));
    std::vector<zw::ContentRulesError> errors;
    RNode reported =
        build(zw::WebView().on_rules_error([&](const zw::ContentRulesError &e) { errors.push_back(e); }));
    send(reported, "webview:rules", -9, R"({"id":"ads","message":"bad rule"})");
    send(reported, "webview:rules", -9, R"({"id":1})");
    // The report whose id is a number instead of text is dropped, so one error arrives from two
    // events.
    EXPECT_EQ(errors, (std::vector<zw::ContentRulesError>{{"ads", "bad rule"}}));

    // Media requests: the callback's byte, or 0 without one.
    RNode asks = build(zw::WebView().on_media_request(
        [](const zw::MediaReport &r) -> std::uint8_t { return r.camera ? 2 : 1; }));
    RNode plain = build(zw::WebView());
    const std::string report = R"({"id":5,"origin":"https://a.example","camera":true,"microphone":false})";
    send(asks, "webview:media", -10, report);
    send(plain, "webview:media", -10, report);
    send(plain, "webview:media", -10, "{bad");
    // The camera is asked for, so the callback returns 2, and that byte goes back under the
    // request's id, 5. The plain view answers the same request with 0, and the unreadable report
    // gets no answer because it has no id.
    EXPECT_EQ(patches(asks), (std::vector<P>{{P::MediaAnswer{5, 2}}}));
    EXPECT_EQ(patches(plain), (std::vector<P>{{P::MediaAnswer{5, 0}}}));

    auto provider = zw::resources::ResourceProvider::make(
        [](auto &) { return zw::resources::ResourceResponse::not_found(); });
    EXPECT_TRUE(props(build(zw::web_view_resources(provider, "a b.html"))).native_context_menu);
    // The file name is percent-encoded beyond what a path needs: the blank becomes %20 and the dot
    // %2E.
    EXPECT_EQ(props(build(zw::web_view_resources(provider, "a b.html"))).url,
              provider.base_url() + "a%20b%2Ehtml");
    // Slashes at both ends of a site's name are taken off before it is used, as the message shows;
    // a name of nothing but slashes ends up empty.
    EXPECT_EQ(zw::prepare_site("/no such site/").error().message(),
              "no index.html under resource/assets/no such site");
    EXPECT_EQ(zw::into_inline_site("///"), "");

    // Reader documents: the whole view again for each new key.
    Signal<std::string> key(std::string("a"));
    zox_core::AnyPiece reader = zw::WebView(Signal<std::string>(std::string("https://r.example/")))
                                    .session(3)
                                    .reader_documents([key] { return key.get(); });
    scope_.enter([&] { std::move(reader).build(zox_core::BuildCx(root())); });
    auto views = [&] {
        std::size_t n = 0;
        for (const auto &c : toolkit().calls())
            if (c.op == "realize" && c.detail == "zox.piece.webview")
                ++n;
        return n;
    };
    // Earlier parts of this test have built views too, so the count is compared with its value
    // just before the change. One more realize means that the new key rebuilt the view instead of
    // patching it.
    const std::size_t before = views();
    key.set("b");
    flush();
    EXPECT_EQ(views(), before + 1);
}
