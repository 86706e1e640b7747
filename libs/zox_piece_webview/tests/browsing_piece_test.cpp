// The piece's browsing events over the recording toolkit: prompts reach the
// application's handlers or the built-in dialogs and go back as answer
// patches, notices reach the load-error callback, chosen page-menu entries
// reach the menu callback.
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/tests/piece_test.h"

#include "zox_core/build/piece.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include <gtest/gtest.h>

namespace zw = zox_piece_webview;
namespace zb = zox_piece_webview::browsing;
using zox_core::RNode;
using zox_spec::Event;

namespace {

// Plays the engine's side of a built view: send() delivers an event as the engine would, answers()
// reads the patches that went back. Both work on the recording toolkit, so no web engine runs.
class BrowsingPieceTest : public zw::testing::PieceTest {
public:
    // The answers sent back, as (id, JSON).
    std::vector<std::pair<std::uint64_t, std::string>> answers(RNode n) {
        std::vector<std::pair<std::uint64_t, std::string>> out;
        // The patches pile up from the build onwards, so the tests compare counts before and
        // after. The pointer form of any_cast gives null for a patch of another type, which is
        // skipped.
        for (const auto &p : toolkit().find(view(n))->patches)
            if (const auto *patch = std::any_cast<zw::WebPatch>(&p.patch))
                if (const auto *a = std::get_if<zw::WebPatch::PromptAnswer>(&patch->value))
                    out.emplace_back(a->id, a->answer);
        return out;
    }
    void send(RNode n, double number, std::string text) {
        // The number picks the event name: -11 a prompt, -12 a notice, and whatever else a menu
        // choice, for which the tests send -13.
        const char *name = number == -11   ? "webview:prompt"
                           : number == -12 ? "webview:notice"
                                           : "webview:context-menu";
        toolkit().send(n.node_id(), Event(Event::Custom{name, std::move(text), number}));
        run();
    }
};

// Shared by several tests, which rely on its id 3, its default text "Ann" and its host
// ask.example.
const char *kPrompt =
    R"({"kind":"dialog","id":3,"dialog":"prompt","message":"Name?","default_text":"Ann","url":"https://ask.example/p"})";

} // namespace

// Builds a bare view and a fully equipped one: the props stay off until a handler or an entry list
// is given, so the engine side learns from them alone which prompts to report.
TEST_F(BrowsingPieceTest, PropsTellWhichPromptsTheApplicationTakes) {
    RNode plain = build(zw::WebView(zox_reactive::Signal<std::string>(std::string("https://a.example/"))));
    EXPECT_FALSE(props(plain).report_auth);
    EXPECT_FALSE(props(plain).downloads_allowed);
    EXPECT_TRUE(props(plain).page_menu.empty());
    zb::Handlers h;
    // Empty bodies are enough, as only the presence of a handler is looked at and no prompt is
    // sent.
    h.auth = [](const zb::AuthRequest &, zb::AuthResponder) {};
    h.download = [](const zb::DownloadRequest &, zb::DownloadResponder) {};
    const std::vector<zw::WebMenuItem> entries{{"share", "Share", 0, zw::kMenuLink}};
    RNode full = build(zw::WebView(zox_reactive::Signal<std::string>(std::string("https://a.example/")))
                           .browsing(h)
                           .page_menu(entries, [](const zw::WebMenuAction &) {})
                           .on_new_tab([](const zw::NewTabRequest &) {})
                           .new_tab_labels("Open in New Tab", "Open in Background"));
    EXPECT_TRUE(props(full).report_auth);
    EXPECT_TRUE(props(full).downloads_allowed);
    EXPECT_EQ(props(full).page_menu, entries);
    EXPECT_EQ(props(full).new_tab_labels,
              std::make_pair(std::string("Open in New Tab"), std::string("Open in Background")));
}

// A handler may keep the responder after it returns. The prompt stays open until that responder is
// used, and the answer carries the id of the report.
TEST_F(BrowsingPieceTest, ADialogGoesToTheApplicationsHandler) {
    std::optional<zb::DialogRequest> asked;
    std::optional<zb::DialogResponder> held;
    zb::Handlers h;
    h.dialog = [&](const zb::DialogRequest &r, zb::DialogResponder responder) {
        asked = r;
        // Moved out of the handler; a responder that dies unanswered sends a refusal, so leaving
        // it behind would answer the prompt on return.
        held.emplace(std::move(responder));
    };
    RNode n = build(zw::WebView().browsing(h));
    send(n, -11, kPrompt);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->host(), "ask.example");
    EXPECT_EQ(asked->default_text, "Ann");
    EXPECT_TRUE(answers(n).empty()); // waits for the application
    // Id 3 comes from kPrompt, and the given text replaces the default "Ann".
    held->accept_with("Bob");
    EXPECT_EQ(answers(n),
              (std::vector<std::pair<std::uint64_t, std::string>>{{3, R"({"ok":true,"text":"Bob"})"}}));
    // A report that cannot be read gets no answer, as it has no id to answer to: the count stays
    // at 1.
    send(n, -11, "not a report");
    EXPECT_EQ(answers(n).size(), 1u);
}

// Runs each prompt kind through the built-in dialogs with a prepared outcome and expects exactly
// one answer per report. Afterwards it looks at the dialogs that were presented on the way.
TEST_F(BrowsingPieceTest, WithoutHandlersTheBuiltInDialogsAnswer) {
    RNode n = build(zw::WebView());
    struct Case {
        const char *report;
        zox_spec::PresentResult result;
        std::string want;
    };
    // An alert is answered ok however it is closed; a confirmation is ok for button 1 and refused
    // for button 0. Two chosen paths are cut to the first when the page allows one file.
    const Case cases[] = {
        {R"({"kind":"dialog","id":1,"dialog":"alert","message":"Hi","default_text":"","url":""})",
         {zox_spec::PresentResult::Dismissed{}},
         R"({"ok":true})"},
        {R"({"kind":"dialog","id":2,"dialog":"confirm","message":"Sure?","default_text":"","url":"https://c.example/"})",
         {zox_spec::PresentResult::Button{1}},
         R"({"ok":true})"},
        {R"({"kind":"dialog","id":3,"dialog":"confirm","message":"Sure?","default_text":"","url":""})",
         {zox_spec::PresentResult::Button{0}},
         R"({"ok":false})"},
        {kPrompt, {zox_spec::PresentResult::Text{"typed"}}, R"({"ok":true,"text":"typed"})"},
        {R"({"kind":"files","id":5,"accept":["image/png"],"multiple":false})",
         {zox_spec::PresentResult::Paths{{"/tmp/a.png", "/tmp/b.png"}}},
         R"({"ok":true,"paths":["/tmp/a.png"]})"},
        {R"({"kind":"files","id":6,"accept":[],"multiple":true})",
         {zox_spec::PresentResult::Paths{{"/tmp/a.png", "/tmp/b.png"}}},
         R"({"ok":true,"paths":["/tmp/a.png","/tmp/b.png"]})"},
        {R"({"kind":"files","id":7,"accept":[],"multiple":true})",
         {zox_spec::PresentResult::Dismissed{}},
         R"({"ok":false})"},
        // No application handler: sign-in and downloads are refused at once.
        {R"({"kind":"auth","id":8,"host":"h","realm":"r","proxy":false,"failures":0})",
         {},
         R"({"ok":false})"},
        {R"({"kind":"download","id":9,"url":"u","name":"a.txt","mime":"","size":-1})", {}, R"({"ok":false})"},
    };
    for (const auto &c : cases) {
        // Set before the report is sent, because the dialog picks up its outcome while the event
        // is handled.
        toolkit().answers().present = c.result;
        // One view serves all the cases, so earlier answers are still in the list; only the newest
        // is compared.
        const std::size_t before = answers(n).size();
        send(n, -11, c.report);
        run();
        const auto sent = answers(n);
        ASSERT_EQ(sent.size(), before + 1) << c.report;
        EXPECT_EQ(sent.back().second, c.want) << c.report;
    }
    // The open panels: one file with the page's types, then several with no filter; the
    // prompt starts from the page's default text.
    std::vector<zox_spec::PresentSpec::OpenFile> panels;
    std::vector<std::string> defaults;
    // The toolkit keeps each presented dialog in order, so the panels line up with the file cases
    // 5, 6 and 7.
    for (const auto &[id, spec] : toolkit().app().presented) {
        if (const auto *o = std::get_if<zox_spec::PresentSpec::OpenFile>(&spec.form))
            panels.push_back(*o);
        if (const auto *p = std::get_if<zox_spec::PresentSpec::TextPrompt>(&spec.form))
            defaults.push_back(p->default_text);
    }
    // Three, because the dismissed panel of case 7 was opened too.
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_FALSE(panels[0].multiple);
    // The page's "image/png" has become the extension "png".
    ASSERT_EQ(panels[0].filters.size(), 1u);
    EXPECT_EQ(panels[0].filters[0].extensions, std::vector<std::string>{"png"});
    EXPECT_TRUE(panels[1].multiple);
    EXPECT_TRUE(panels[1].filters.empty());
    // Of all the cases only kPrompt opens a text prompt.
    EXPECT_EQ(defaults, std::vector<std::string>{"Ann"});
    // The confirmation is titled with the page's host, its message below.
    bool titled = false;
    for (const auto &[id, spec] : toolkit().app().presented)
        if (const auto *a = std::get_if<zox_spec::PresentSpec::Alert>(&spec.form))
            titled = titled ||
                     (a->message == "c.example" && a->informative == std::optional<std::string>("Sure?"));
    EXPECT_TRUE(titled);
}

// The application may hold a responder longer than the view lives. Using it then must do no harm
// and must leave no answer among the patches.
TEST_F(BrowsingPieceTest, AnAnswerAfterTheViewIsGoneIsDropped) {
    std::optional<zb::DialogResponder> held;
    zb::Handlers h;
    h.dialog = [&](const zb::DialogRequest &, zb::DialogResponder responder) {
        held.emplace(std::move(responder));
    };
    RNode n = build(zw::WebView().browsing(h));
    send(n, -11, kPrompt);
    // Fetched while the tree still stands; after dispose() the handle is what finds the recorded
    // patches.
    const auto handle = view(n);
    dispose();
    held->accept();
    // Here any_cast is the throwing form: a patch of another type would fail the test, while
    // answers() skips it.
    for (const auto &p : toolkit().find(handle)->patches)
        EXPECT_FALSE(
            std::holds_alternative<zw::WebPatch::PromptAnswer>(std::any_cast<zw::WebPatch>(p.patch).value));
}

// One notice reaches three listeners: the load_error handler, the on_load_error callback and, as a
// Failed event, the navigation observer.
TEST_F(BrowsingPieceTest, LoadErrorsReachTheObserverAndTheCallback) {
    std::vector<zb::LoadError> errors;
    std::vector<zb::LoadError> handled;
    std::vector<std::string> failed;
    zb::Handlers h;
    h.load_error = [&](const zb::LoadError &e) { handled.push_back(e); };
    RNode n =
        build(zw::WebView(zox_reactive::Signal<std::string>(std::string("http://127.0.0.1:9/")))
                  .browsing(h)
                  .on_load_error([&](const zb::LoadError &e) { errors.push_back(e); })
                  .on_navigation([&](const zw::navigation::NavigationEvent &e) {
                      // The observer sees other navigation events as well; only failures are
                      // collected, by the name of their kind.
                      if (const auto *f = std::get_if<zw::navigation::NavigationKind::Failed>(&e.kind.value))
                          failed.push_back(f->error.kind);
                  }));
    send(
        n, -12,
        R"({"kind":"load-error","url":"http://127.0.0.1:9/","error":"connection","code":39,"text":"refused"})");
    // Reaches none of the three, so each list below still holds one entry.
    send(n, -12, "garbage");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].error, zb::LoadErrorKind::Connection);
    // Comparing the vectors also proves that the handler ran only once.
    EXPECT_EQ(handled, errors);
    EXPECT_EQ(failed, std::vector<std::string>{"connection"});
}

// The payload comes from the engine side, so it is checked before the callback sees it: the id
// must be one of the view's entries and the address a plain web address.
TEST_F(BrowsingPieceTest, ChosenMenuEntriesReachTheCallback) {
    std::vector<zw::WebMenuAction> chosen;
    // Only "share" is offered, which makes "other" an unknown id.
    RNode n = build(zw::WebView().page_menu({{"share", "Share", 0, zw::kMenuLink}},
                                            [&](const zw::WebMenuAction &a) { chosen.push_back(a); }));
    struct Case {
        const char *payload;
        bool reaches;
    };
    // The first payload alone passes. The rest fail by an unknown id, a file address, a user and
    // password in the address, and text that is not JSON.
    const Case cases[] = {
        {R"({"id":"share","url":"https://l.example/","document":"https://d.example/"})", true},
        {R"({"id":"other","url":"https://l.example/","document":"https://d.example/"})", false},
        {R"({"id":"share","url":"file:///etc/passwd","document":"https://d.example/"})", false},
        {R"({"id":"share","url":"https://u:p@l.example/","document":"https://d.example/"})", false},
        {"not json", false},
    };
    for (const auto &c : cases) {
        const std::size_t before = chosen.size();
        send(n, -13, c.payload);
        // The list grows over the loop, so each case expects one more entry or the same number.
        EXPECT_EQ(chosen.size(), before + (c.reaches ? 1 : 0)) << c.payload;
    }
}
