// The root piece over the real channel and a model of the page's side of it:
// the wiring of the page's requests, their time limits among them.
#include "editor_fixture.h"

#include "zox_piece_webview/tests/fake_page.h"
#include "zox_piece_webview/tests/page_events.h"
#include "zoxapp/res/catalog.h"
#include "zoxapp/root/root.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/build/piece.h"
#include "zox_core/menu/menu.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_localization/locale/state.h"
#include "zox_part_preferences/native/preferences.h"
#include "zox_piece_webview/piece/web_view.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"

#include <deque>

namespace zoxapp::test {
namespace {

namespace zw = zox_piece_webview;
using zox_core::RNode;
using zox_spec::Event;

// Separator between the fields of the strings the fake page and the state event send; it joins "1"
// and "true" in the start answer.
const std::string US(1, '\x1f');

// The page side; the start script is answered as the workspace answers it.
struct FakePage : zox_piece_webview::testing::FakePage {
    FakePage() { unguarded = "1" + US + "true"; }
};

// Builds the root piece against the test toolkit and plays the page for it. Scripts the piece
// wants evaluated show up as patches on the web view; pump() hands each to the model and sends the
// model's answer back as an event. Tests queue calls in the model, signal, and then read the
// replies the model collected.
class RootWiring : public EditorTest {
public:
    void SetUp() override {
        EditorTest::SetUp();
        ::unsetenv("ZOX_LOCALE");
        zox_localization::install(res::kSourceLocale, res::catalog_sources());
        ::setenv("ZOX_ASSET_ROOT", dir.path().c_str(), 1);
        fs::create_directories(dir / "zox-piece-document-editor");
        write_file(dir / "zox-piece-document-editor" / "index.html", "<html></html>");
        // Placeholder contents: these files have to exist under the asset root, but no test here
        // reads them.
        for (const char *name :
             {"workspace.js", "workspace.css", "Blue Hour.md", "field_notes.md", "tide.rs", "shots.json"})
            write_file(dir / name, "x");
        write_file(dir / "icons.json", "{}");
        // The directory must exist before canonical() is called, which also resolves symbolic
        // links in the temporary path, so the page's address is built from the real one.
        const auto site = fs::canonical(dir / "zox-piece-document-editor");
        model.href = zw::channel_file_url(site) + "index.html";
        // The piece is built inside this child scope, so that TearDown can dispose of it as a
        // whole.
        scope_ = zox_reactive::Scope::child();
        node_ = scope_.enter(
            [&] { return zox_core::build_piece(zoxapp::root(), zox_core::BuildCx(TreeTest::root())); });
        load();
    }
    void TearDown() override {
        // Goes first, so the piece is gone before the asset root is unset and the base fixture is
        // torn down.
        scope_.dispose();
        ::unsetenv("ZOX_ASSET_ROOT");
        EditorTest::TearDown();
    }
    // The web view node: the root piece's node or the first below it.
    RNode view_node() {
        // Follows first children only. If no web view is on that path, the last node reached is
        // returned, so a wrong tree shows up later, in the calls that use the node.
        return zox_core::with_tree([&](zox_core::TreeOps &t) {
            RNode n = node_;
            while (t.node_kind(n) != std::optional<std::string_view>("zox.piece.webview")) {
                auto child = t.first_child(n);
                if (!child)
                    break;
                n = *child;
            }
            return n;
        });
    }
    void load() {
        // Set before the events go out, since they are addressed to this node and pump() finds its
        // patches through it.
        web_ = view_node();
        // Carries the same address as the URL event that follows; the trailing separator leaves
        // the last field empty.
        toolkit().send(web_.node_id(), Event(Event::Custom{zw::events::kState,
                                                           "100" + US + "0.1" + US + model.href + US, -5}));
        toolkit().send(web_.node_id(), Event(Event::Custom{zw::events::kUrl, model.href, 0}));
        pump();
    }
    // Dereferenced without a check: web_ must already have a native handle, so load() has to find
    // the node first.
    zox_spec::NativeView view() {
        return *zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_handle_any(web_); });
    }
    // Runs the channel until it is quiet: no unread patch is left and the last run_due() had
    // nothing to do. A round consumes at most one patch, because answering it may make the piece
    // queue more work that has to run before the next patch is read.
    void pump() {
        for (int round = 0; round < 1000; ++round) {
            zox_reactive::flush_sync();
            const std::size_t ran = zox_core::testing::test_platform().run_due();
            zox_reactive::flush_sync();
            // Looked up afresh in each round, as the events sent below can add patches to the
            // list.
            const auto &patches = toolkit().find(view())->patches;
            if (cursor_ >= patches.size()) {
                if (ran == 0)
                    return;
                // The work that just ran may have queued more, so one more round is needed before
                // the channel counts as quiet.
                continue;
            }
            // Copied out of the list, so the reply below cannot disturb it. The cursor moves on
            // for other kinds of patch too; those are passed over without an answer.
            const auto patch = std::any_cast<zw::WebPatch>(patches[cursor_++].patch);
            if (const auto *e = std::get_if<zw::WebPatch::Evaluate>(&patch.value)) {
                reply(e->id, model.answer(e->source, e->argument));
                // Reading the flag also clears it, so one wish gives one signal. It goes out after
                // the reply to the script that raised it.
                if (std::exchange(model.wants_signal, false))
                    send_signal();
            }
        }
        // Reached after 1000 rounds, when piece and model keep giving each other work. FAIL()
        // leaves pump() only; the calling test goes on.
        FAIL() << "the channel never went quiet";
    }
    void reply(std::uint64_t id, std::string text) {
        toolkit().send(web_.node_id(), zw::testing::eval_reply(id, std::move(text)));
    }
    // Does not pump, because pump() itself calls it; tests use page_signal(), which does.
    void send_signal() { toolkit().send(web_.node_id(), zw::testing::channel_signal()); }
    void page_signal() {
        send_signal();
        pump();
    }
    // Moves the test clock, then pumps. With 0 no time passes, and just the work already due is
    // run.
    void advance(std::uint64_t ms) {
        zox_core::testing::test_platform().advance(ms);
        pump();
    }
    void waits_for_its_panel(const std::string &method, const json &value);

    FakePage model;
    RNode node_, web_;
    // Index of the next unread patch. It is kept between pumps, so no script is answered twice.
    std::size_t cursor_ = 0;
    zox_reactive::Scope scope_;
};

// A request that waits on a panel gets ten minutes before the channel gives
// it up, not a call's fifteen seconds.
void RootWiring::waits_for_its_panel(const std::string &method, const json &value) {
    // The call is just queued in the model here; the signal on the next line makes the channel
    // fetch it.
    const auto id = model.call(method, value);
    page_signal();
    // Two steps of fifteen seconds pass a call's usual limit and leave the clock at 30 s, with no
    // answer expected yet.
    advance(15'000);
    advance(15'000);
    EXPECT_TRUE(model.replies_to(id).empty()) << "a panel may stay open longer than a call";
    EXPECT_TRUE(panel_waiting());
    // Brings the total to 630 s, past the ten minutes whether they count from the call or from the
    // moment the panel opened.
    advance(600'000);
    auto replies = model.replies_to(id);
    // Also guards the index below: without a reply there would be no first element.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].value("error", ""), "Timeout");
    EXPECT_FALSE(panel_waiting()) << "the given-up request takes its panel away";
}

TEST_F(RootWiring, OpenWaitsTenMinutesForItsPanel) {
    waits_for_its_panel("open", nullptr);
}

TEST_F(RootWiring, SaveWaitsTenMinutesForItsPanel) {
    // The page streams the text first.
    model.out.push_back(json{{"kind", "call"},
                             {"id", 500},
                             {"method", "$bytes"},
                             {"value", zw::channel::block_value("save", 7, 0, "abc", false)}}
                            .dump());
    // The closing block is empty and starts at offset 3, the length of "abc" already sent; its end
    // flag completes transfer 7.
    model.out.push_back(json{{"kind", "call"},
                             {"id", 501},
                             {"method", "$bytes"},
                             {"value", zw::channel::block_value("save", 7, 3, "", true)}}
                            .dump());
    // Delivers both blocks before the request is queued, so the save finds a complete text and
    // gets as far as its panel.
    page_signal();
    // No id is given, so this is a new document, which has to ask for its place.
    waits_for_its_panel("save", json{{"name", "new.txt"}});
}

TEST_F(RootWiring, OtherRequestsAreAnsweredThroughTheChannel) {
    // All three calls are queued before a single signal, which must be enough to have each of them
    // fetched and answered.
    const auto unknown = model.call("print", nullptr);
    const auto forget = model.call("forget", "3");
    const auto clear = model.call("clear", nullptr);
    page_signal();
    advance(0);
    ASSERT_EQ(model.replies_to(unknown).size(), 1u);
    EXPECT_EQ(model.replies_to(unknown)[0].value("error", ""), "UnknownMethod");
    ASSERT_EQ(model.replies_to(forget).size(), 1u);
    // The method is known, but the id came as the string "3", so the value is refused rather than
    // the method.
    EXPECT_EQ(model.replies_to(forget)[0].value("error", ""), "Invalid");
    ASSERT_EQ(model.replies_to(clear).size(), 1u);
    EXPECT_FALSE(model.replies_to(clear)[0].contains("error"));
}

TEST_F(RootWiring, PageStreamsReachTheRegistry) {
    (void)zox_part_preferences::remove(files::kRecoveryKey);
    // Queues one block of transfer 9 as a page call; the call id is passed in so a test can look
    // up the reply to that very block.
    auto block = [&](std::uint64_t id, const char *name, std::uint64_t offset, std::string data, bool end) {
        model.out.push_back(json{{"kind", "call"},
                                 {"id", id},
                                 {"method", "$bytes"},
                                 {"value", zw::channel::block_value(name, 9, offset, data, end)}}
                                .dump());
    };
    block(600, "recovery", 0, "kept", false);
    // "kept" is four bytes long, so the closing block starts at offset 4.
    block(601, "recovery", 4, "", true);
    // A stream name the registry does not take; its block must be refused without harming the
    // recovery text sent before it.
    block(602, "notes", 0, "x", false);
    page_signal();
    advance(0);
    // The stored key was removed at the start, so an entry left by an earlier run cannot be
    // counted here.
    const auto stored = stored_recovery();
    ASSERT_EQ(stored.size(), 1u) << "one entry, of this editor";
    EXPECT_EQ(stored.begin()->second, (std::vector<std::string>{"kept"}));
    ASSERT_EQ(model.replies_to(602).size(), 1u);
    EXPECT_EQ(model.replies_to(602)[0].value("error", ""), "Invalid");
}

} // namespace
} // namespace zoxapp::test

namespace zoxapp::test {
namespace {

// The installed menus reach the page only as "command" calls with each item's
// key; the toolkit's standard entries send nothing; an item chosen twice makes
// two calls.
TEST_F(RootWiring, MenuItemsSendTheirKeysToThePageAsCommands) {
    ASSERT_TRUE(zox_core::menu::has_app_menu());
    const auto menus = zox_core::menu::app_menu_model();
    // Collects id and key of the "command" calls the page has received so far, in order. A value
    // that is not a string becomes "?", which fails the comparison instead of throwing.
    auto commands = [&] {
        std::vector<std::pair<std::uint64_t, std::string>> sent;
        for (const auto &p : model.received)
            if (p.value("kind", "") == "call" && p.value("method", "") == "command")
                sent.emplace_back(p["id"].get<std::uint64_t>(),
                                  p["value"].is_string() ? p["value"].get<std::string>() : "?");
        return sent;
    };
    // Commands sent before the first choice are cut off the list later by this count.
    const auto before = commands().size();
    std::optional<std::uint64_t> save_action;
    std::size_t standard = 0;
    for (const auto &menu : menus) {
        if (menu.kind != zox_spec::MenuItem::Kind::Submenu)
            continue;
        for (const auto &item : menu.children) {
            if (item.kind != zox_spec::MenuItem::Kind::Action)
                continue;
            if (item.role) {
                ++standard;
                continue;
            }
            // Save is recognised by its shortcut, an "s" without shift, so an "s" with shift is
            // not taken for it. The first match is kept for the double choice below.
            if (!save_action && item.shortcut && item.shortcut->key.text == "s" && !item.shortcut->shift)
                save_action = item.action;
            zox_core::menu::dispatch_menu_action(item.action);
            // Pumped after each item, so the calls reach the page in menu order.
            advance(0);
        }
    }
    std::vector<std::string> keys;
    for (const auto &[id, key] : commands())
        keys.push_back(key);
    keys.erase(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(keys, (std::vector<std::string>{"new_doc", "open", "save", "save_as", "close", "reopen", "undo",
                                              "redo", "find", "go_to", "sidebar", "settings"}));
    EXPECT_EQ(standard, 5u) << "close window, cut, copy, paste, select all";

    ASSERT_TRUE(save_action);
    const auto sent = commands().size();
    zox_core::menu::dispatch_menu_action(*save_action);
    // Chosen again without a pump in between: both choices are pending together, and neither may
    // swallow the other.
    zox_core::menu::dispatch_menu_action(*save_action);
    advance(0);
    const auto after = commands();
    ASSERT_EQ(after.size(), sent + 2);
    EXPECT_EQ(after[sent].second, "save");
    EXPECT_EQ(after[sent + 1].second, "save");
    // Two ids prove two separate calls, not one call seen twice.
    EXPECT_NE(after[sent].first, after[sent + 1].first);
}

} // namespace
} // namespace zoxapp::test

namespace zoxapp::test {
namespace {

// The editor's view keeps every link to itself: nothing goes to the system and
// the page is not navigated away, whatever the address.
TEST_F(RootWiring, LinksFromTheEditorPageGoNowhere) {
    // Patches from loading the page are left out of the check; only those after this index can
    // come from the links.
    const std::size_t patches_before = toolkit().find(view())->patches.size();
    for (const char *address : {"https://a.example/", "mailto:x@y.example", "file:///etc/passwd",
                                "zox-resource://p1/other.html", "javascript:void(0)"}) {
        SCOPED_TRACE(address);
        toolkit().send(web_.node_id(), Event(Event::Custom{zw::events::kLink, address, -1}));
        pump();
    }
    // Goes through all calls the toolkit recorded, so an address handed to the system at any point
    // in the test would be found.
    for (const auto &c : toolkit().calls())
        EXPECT_NE(c.op, "open_url") << c.detail;
    const auto &patches = toolkit().find(view())->patches;
    for (std::size_t i = patches_before; i < patches.size(); ++i) {
        const auto patch = std::any_cast<zw::WebPatch>(patches[i].patch);
        EXPECT_FALSE(std::holds_alternative<zw::WebPatch::Navigate>(patch.value))
            << "the page was navigated away";
    }
}

// Dark mode's first reading is the start script's; each later change is sent
// to the page as "theme".
TEST_F(RootWiring, OnlyLaterAppearanceChangesAreSentAsTheme) {
    auto themes = [&] {
        std::vector<json> sent;
        for (const auto &p : model.received)
            if (p.value("kind", "") == "call" && p.value("method", "") == "theme")
                sent.push_back(p["value"]);
        return sent;
    };
    // The page is loaded by now, so a first reading sent as "theme" would already be in the list.
    EXPECT_TRUE(themes().empty());
    const bool dark = zox_core::appearance::dark_mode();
    zox_core::appearance::dark_mode_signal().set(!dark);
    // Lets the first value go out before the second set puts the old one back; otherwise the two
    // changes could cancel out.
    advance(0);
    zox_core::appearance::dark_mode_signal().set(dark);
    advance(0);
    EXPECT_EQ(themes(), (std::vector<json>{json(!dark), json(dark)}));
}

} // namespace
} // namespace zoxapp::test
