// The arms for keys, scrolling, menus, the toolbar, dialogs, size classes,
// web evaluation and the finer assertions, on the recording toolkit.
#include "exec_support.h"

#include "zox_script/exec/exec.h"
#include "zox_script/exec/menu_search.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu.h"
#include "zox_core/piece_ops/piece_ops.h"
#include "zox_core/present/present.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/toolbar/toolbar.h"

#include "zox_async/coro/async.h"
#include "zox_spec/services/keys/markers.h"
#include "zox_spec/services/placeholder/placeholder.h"
#include "zox_spec/services/present/app_temp_dir.h"

#include "zox_core/ids/element_id.h"

// Declares the two ids that the evidence test below relies on. The second is a keyed family:
// script_test::row:7 is one member of it, and evidence names the family without the key.
ZOX_ELEMENT_ID(kScriptTestSave, "script_test::save", "zox-script-tests", "0.1.0");
ZOX_KEYED_ELEMENT_ID(kScriptTestRow, "script_test::row", "zox-script-tests", "0.1.0");

namespace zox_script {
namespace {

using test::ExecTest;
using zox_script_protocol::Step;
using zox_spec::Event;
using zox_spec::MenuItem;

Reply run(std::string_view json) {
    // A step that does not parse fails the test here and gives a default reply, so the caller
    // carries on and the message names the faulty text.
    auto step = Step::from_text(json);
    EXPECT_TRUE(step) << json << ": " << (step ? "" : step.error());
    return step ? exec(*step, 1) : Reply();
}

void expect_ok(std::string_view json) {
    Reply reply = run(json);
    EXPECT_TRUE(reply.ok) << json << ": " << reply.error.value_or("");
}

// --- Keys ---

class KeySteps : public ExecTest {
protected:
    // Searches from the newest event back, since a step may send other events around the key. The
    // reference points into the event list and is good only until that list is cleared.
    const zox_spec::KeyEvent &last_key() {
        // Static so that the reference stays valid when no key event is found and the failure has
        // been recorded.
        static const zox_spec::KeyEvent none;
        for (auto it = events().rbegin(); it != events().rend(); ++it)
            if (auto *k = it->get_if<Event::Key>())
                return k->key;
        ADD_FAILURE() << "no key event";
        return none;
    }
};

TEST_F(KeySteps, TypedTextOnlyForTextNodesPlainKeysAndNoNamedKey) {
    auto typing = element("typing");
    element("plain");
    // Only this node is marked both for keys and for text; the plain one has neither mark, so a
    // key sent to it carries no text.
    zox_spec::keys::mark(typing.node_id());
    zox_spec::keys::mark_text(typing.node_id());
    // An empty key_name skips the key comparison, which the rows with typed text and the key-up
    // row use.
    struct Case {
        std::string step;
        std::optional<std::string> text; // typed text, else a key without text
        std::string key_name;
        std::uint8_t modifiers;
        zox_spec::KeyPhase phase;
    };
    using P = zox_spec::KeyPhase;
    // Text is sent for a key press on the text node unless cmd or Control is held, the key is a
    // named one such as Enter, or the phase is up. Shift alone does not suppress it. Space is
    // passed on as the text Space. In the modifier bits shift is 1, cmd is 2 and Control is 8.
    const Case cases[] = {
        {R"({"op":"key","id":"typing","key":"a"})", "a", "", 0, P::Down},
        {R"({"op":"key","id":"typing","key":"a","modifiers":["cmd"]})", std::nullopt, "a", 2, P::Down},
        {R"({"op":"key","id":"typing","key":"Enter"})", std::nullopt, "Enter", 0, P::Down},
        {R"({"op":"key","id":"typing","key":"Space"})", "Space", "", 0, P::Down},
        {R"({"op":"key","id":"typing","key":"a","phase":"up"})", std::nullopt, "", 0, P::Up},
        {R"({"op":"key","id":"typing","key":"b","modifiers":["Control"]})", std::nullopt, "b", 8, P::Down},
        {R"({"op":"key","id":"typing","key":"A","modifiers":["shift"]})", "A", "", 1, P::Down},
        {R"({"op":"key","id":"plain","key":"a","phase":"repeat"})", std::nullopt, "a", 0, P::Repeat},
    };
    for (const Case &c : cases) {
        // Without this, a step that sent no key would be judged by the event of the row before it.
        events().clear();
        expect_ok(c.step);
        const auto &k = last_key();
        EXPECT_EQ(k.text, c.text) << c.step;
        EXPECT_EQ(k.modifiers.bits(), c.modifiers) << c.step;
        EXPECT_EQ(k.phase, c.phase) << c.step;
        if (!c.key_name.empty()) {
            EXPECT_EQ(k.key, zox_spec::Key::from_name(c.key_name)) << c.step;
        }
    }
    // The marks were set by free functions and not by the fixture, so the test takes them back
    // itself.
    zox_spec::keys::forget(typing.node_id());
}

TEST_F(KeySteps, FailuresComeBeforeAnyEvent) {
    element("plain");
    // Missing focus may arrive later and is retryable, while a misspelled phase or edge can never
    // become right and is not.
    expect_failure(R"({"op":"key","key":"a"})",
                   "nothing has focus \u2014 name an `id`, or `focus:` a piece first", true);
    // Names are matched with case, so Down is unknown although down is valid.
    expect_failure(R"({"op":"key","id":"plain","key":"a","phase":"Down"})",
                   "unknown key phase \"Down\" (down, repeat or up)", false);
    expect_failure(R"({"op":"scroll_to","id":"plain","edge":"Top"})",
                   "scroll_to: unknown edge \"Top\" (top|bottom|leading|trailing)", false);
    // Without an edge or a position the step looks for a scroll around the element; with y it
    // scrolls the element itself, hence the different message for the same node.
    expect_failure(R"({"op":"scroll_to","id":"plain"})", "scroll_to: \"plain\" has no enclosing scroll",
                   true);
    expect_failure(R"({"op":"scroll_to","id":"plain","y":40})",
                   "scroll_to: \"plain\" does not support this scroll target", true);
    // Every refusal above is decided before input is sent, so a step that is tried again cannot
    // deliver half of it twice.
    EXPECT_TRUE(events().empty());
}

// --- Menu search ---

TEST(MenuSearch, ByIdTitleStandardKeyAndTrailingPath) {
    MenuItem copy = MenuItem::item("Copy", 11);
    copy.role = 1; // the standard Copy
    MenuItem by_id = MenuItem::item("Export", 12);
    // This item can be found by id as well as by title, which lets the cases show which of the two
    // takes precedence.
    by_id.id = "export";
    MenuItem disabled = MenuItem::item("Print", 13);
    // Disabled items are still found and carry enabled as false; refusing them is left to the
    // caller, which can then say why.
    disabled.enabled = false;
    // Open occurs twice, under File and under Edit then Recent, so that a title alone is ambiguous
    // and a path has something to decide.
    const std::vector<MenuItem> menu = {
        MenuItem::submenu("File", {by_id, MenuItem::separator(), disabled, MenuItem::item("Open", 14)}),
        MenuItem::submenu("Edit", {copy, MenuItem::submenu("Recent", {MenuItem::item("Open", 15)})}),
    };
    using Path = std::optional<MenuPath>;
    // Each expected match is the action, whether it is enabled, and the titles of the submenus
    // leading to it.
    struct Case {
        std::optional<std::string> title, key, id;
        Path path;
        std::vector<MenuMatch> want;
    };
    // A path is a list of levels, each with alternative titles, and is matched against the end of
    // an item's own path. One level of Recent or x picks action 15; two levels, x or Edit and then
    // Recent or y, pick it too. Three levels cannot fit an item that lies only two deep, so
    // nothing is found.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "export", std::nullopt, {{12, true, {"File"}}}},
        {"Export", std::nullopt, "nope", std::nullopt, {}}, // an id wins over the title
        {"Copy", std::nullopt, std::nullopt, std::nullopt, {{11, true, {"Edit"}}}},
        {std::nullopt, "zox_copy", std::nullopt, std::nullopt, {{11, true, {"Edit"}}}},
        {std::nullopt, "zox_cut", std::nullopt, std::nullopt, {}},
        {"Print", std::nullopt, std::nullopt, std::nullopt, {{13, false, {"File"}}}},
        {"Open",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {{14, true, {"File"}}, {15, true, {"Edit", "Recent"}}}},
        {"Open",
         std::nullopt,
         std::nullopt,
         Path(MenuPath{{"Recent", "x"}}),
         {{15, true, {"Edit", "Recent"}}}},
        {"Open",
         std::nullopt,
         std::nullopt,
         Path(MenuPath{{"x", "Edit"}, {"Recent", "y"}}),
         {{15, true, {"Edit", "Recent"}}}},
        {"Open", std::nullopt, std::nullopt, Path(MenuPath{{"A", "B"}, {"C", "D"}, {"E", "F"}}), {}},
        {"", std::nullopt, std::nullopt, std::nullopt, {}}, // separators and empty titles never match
    };
    for (const Case &c : cases)
        EXPECT_EQ(find_menu_actions(menu, c.title, c.key, c.id, c.path), c.want)
            << c.title.value_or("-") << "/" << c.key.value_or("-") << "/" << c.id.value_or("-");
}

TEST(Parsers, SizeClassNamesAreExact) {
    EXPECT_EQ(parse_width_class("extra-large"), zox_spec::WidthClass::ExtraLarge);
    // Names are case-sensitive, and the height has fewer classes than the width: large is a width
    // only.
    EXPECT_EQ(parse_width_class("Compact"), std::nullopt);
    EXPECT_EQ(parse_height_class("large"), std::nullopt);
    EXPECT_EQ(parse_height_class("medium"), zox_spec::HeightClass::Medium);
    // Four bytes do not fill whole groups of three, so the round trip also covers padding, and it
    // includes a zero byte.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 250};
    EXPECT_EQ(b64decode(b64encode(bytes)), bytes);
    // Undecodable text gives an empty result and does not throw.
    EXPECT_TRUE(b64decode("not base64!").empty());
}

// --- Application menu, context menus, toolbar ---

class MenuSteps : public ExecTest {
protected:
    void TearDown() override {
        // Menu actions hold a pointer to this fixture, so the menus are reset while it still
        // exists.
        zox_core::menu::reset_menus();
        ExecTest::TearDown();
    }
    // Gives the action number to put into a menu item; running it appends the name to ran, so a
    // test can see which items ran and in what order.
    std::uint64_t action(std::string name) {
        return zox_core::menu::register_menu_action([this, name] { ran.push_back(name); });
    }
    std::vector<std::string> ran;
};

TEST_F(MenuSteps, AppMenuChoicesRunTheirActionOrSayWhyNot) {
    // The action is real although the item is disabled, so running it by mistake would appear in
    // ran.
    MenuItem off = MenuItem::item("Archive", action("archive"));
    off.enabled = false;
    // Native has action 0, the mark of an item without an action of its own, which the step must
    // refuse and not silently pass over.
    zox_core::menu::set_app_menu({
        MenuItem::submenu("File",
                          {MenuItem::item("Open", action("open file")), off, MenuItem::item("Native", 0)}),
        MenuItem::submenu("Go",
                          {MenuItem::submenu("Recent", {MenuItem::item("Open", action("open recent"))})}),
    });
    expect_failure(R"({"op":"menu"})", "menu: needs `id:`, `item:` or `key:`", false);
    // A missing or disabled item may change as the application moves on, so these are retryable; a
    // step that names nothing, or an item that is native or ambiguous, is not.
    expect_failure(R"({"op":"menu","item":"Missing"})", "menu: no item \"Missing\"", true);
    expect_failure(R"({"op":"menu","id":"nope"})", "menu: no item id \"nope\"", true);
    expect_failure(R"({"op":"menu","item":"Archive"})", "menu: \"Archive\" is disabled", true);
    expect_failure(
        R"({"op":"menu","item":"Native"})",
        "menu: \"Native\" runs a native selector (no zox action) \u2014 not invokable from zoxscript", false);
    // The message lists the parent path of each match, ready to be copied into the step's path.
    expect_failure(
        R"({"op":"menu","item":"Open"})",
        "menu: \"Open\" is ambiguous \u2014 disambiguate with path: [\"File\", \"Go \u25B8 Recent\"]", false);
    // Recent alone is enough, because a path need only match the end of the full path Go, Recent.
    expect_ok(R"({"op":"menu","item":"Open","path":["Recent"]})");
    expect_ok(R"({"op":"menu","item":"Open","path":["File"]})");
    // The two good steps ran their actions in order, and none of the refused ones left a trace.
    EXPECT_EQ(ran, (std::vector<std::string>{"open recent", "open file"}));
}

TEST_F(MenuSteps, ContextMenuIsReadAtTheOriginAndChosenByItemId) {
    auto node = element("row");
    element("bare");
    MenuItem rename = MenuItem::item("Rename", action("rename"));
    rename.id = "rename";
    // Collects the points at which the menu was asked for; the menu is built on request and not
    // stored with the element.
    std::vector<zox_geometry::Point> asked;
    zox_core::with_tree([&](zox_core::TreeOps &t) {
        t.set_context_menu_fn(
            node, std::make_shared<const std::function<std::vector<MenuItem>(zox_geometry::Point)>>(
                      [&asked, rename](zox_geometry::Point p) {
                          asked.push_back(p);
                          // Both items are titled Rename but only the first has an item id, so the
                          // title is ambiguous while the id is not.
                          return std::vector<MenuItem>{rename, MenuItem::item("Rename", 0)};
                      }));
    });
    // An element without a menu may still be given one, so this is a retry.
    expect_failure(R"({"op":"context_menu","id":"bare","item":"x"})",
                   "context_menu \"bare\": the element has no menu", true);
    expect_failure(R"({"op":"context_menu","id":"row"})", "context_menu: needs `item_id:`, `item:` or `key:`",
                   false);
    expect_failure(R"({"op":"context_menu","id":"row","item":"Rename"})",
                   "context_menu \"row\": \"Rename\" is ambiguous; add a path", false);
    expect_ok(R"({"op":"context_menu","id":"row","item_id":"rename"})");
    // No element called ghost exists. The if_present flag turns that into a success that runs
    // nothing, as the check of ran confirms.
    expect_ok(R"({"op":"context_menu","id":"ghost","if_present":true,"item":"Rename"})");
    EXPECT_EQ(ran, std::vector<std::string>{"rename"});
    ASSERT_FALSE(asked.empty());
    // The step has no pointer position to offer and asks at the origin.
    EXPECT_EQ(asked.back(), (zox_geometry::Point{0, 0}));
}

TEST_F(MenuSteps, ToolbarItemsUnknownToTheModelAreRetried) {
    // Nothing has been contributed to the toolbar yet; an item may still appear, hence the retry.
    expect_failure(R"({"op":"toolbar","item":"zox.share"})", "toolbar: no item \"zox.share\"", true);
    // Without a search host the reserved search item is just another unknown item.
    expect_failure(R"({"op":"toolbar","item":"zox::search","text":"x"})", "toolbar: no item \"zox::search\"",
                   true);
}

TEST_F(MenuSteps, ToolbarStepsSendTheValueEachKindOfItemTakes) {
    using zox_spec::ToolbarItem;
    using zox_spec::ToolbarItemKind;
    using zox_spec::ToolbarValue;
    std::vector<ToolbarValue> heard;
    // Each call registers a separate handler, but all of them append to the same list, so the
    // order of the values across items can be checked.
    auto value_id = [&] {
        return zox_core::toolbar::register_toolbar_value(
            std::make_shared<const std::function<void(const ToolbarValue &)>>(
                [&heard](const ToolbarValue &v) { heard.push_back(v); }));
    };
    // The label repeats the identifier, so a message reads the same whichever of the two it
    // quotes.
    auto make = [](std::string id, std::uint64_t action, ToolbarItemKind kind) {
        ToolbarItem i{};
        i.identifier = id;
        i.label = id;
        i.action = action;
        i.kind = std::move(kind);
        return i;
    };
    ToolbarItem off = make("off", action("off"), {});
    off.enabled = false;
    // The token is kept to take the contribution off the window at the end of the test.
    const std::uint64_t token = zox_core::toolbar::register_contribution(
        zox_core::toolbar::Chrome::window(root()),
        {make("click", action("click"), {}), make("none", 0, {}), off,
         make("pin", value_id(), {ToolbarItemKind::Toggle{false}}),
         make("view", value_id(), {ToolbarItemKind::Segmented{{{"A", {}}, {"B", {}}}, 0}}),
         make("find", value_id(), {ToolbarItemKind::Search{}})});
    // Action 0 means no command. Like the other misuses below, this is not retried.
    expect_failure(R"({"op":"toolbar","item":"none"})", "toolbar: \"none\" has no command", false);
    expect_failure(R"({"op":"toolbar","item":"off"})", "toolbar: \"off\" is disabled", false);
    expect_failure(R"({"op":"toolbar","item":"view"})",
                   "toolbar: \"view\" is segmented \u2014 say `index: <n>`", false);
    // Segments count from 0, so with two of them 1 is the last valid index and 2 is already too
    // far.
    expect_failure(R"({"op":"toolbar","item":"view","index":2})",
                   "toolbar: \"view\" has 2 segments, asked for 2", false);
    // A toggle is told its new state and is not flipped, which makes a repeated step harmless.
    expect_failure(R"({"op":"toolbar","item":"pin"})",
                   "toolbar: \"pin\" is a toggle \u2014 say `on: true` or `on: false`", false);
    // Submitting makes sense only with text or a key; the item's plain command must not run in its
    // place.
    expect_failure(R"({"op":"toolbar","item":"click","submit":true})",
                   "toolbar: submitting \"click\" needs `text:` (or `key:`)", false);
    expect_ok(R"({"op":"toolbar","item":"click"})");
    // One entry, so neither the refused submit nor the disabled item ran a command.
    EXPECT_EQ(ran, std::vector<std::string>{"click"});
    expect_ok(R"({"op":"toolbar","item":"view","index":1})");
    expect_ok(R"({"op":"toolbar","item":"pin","on":true})");
    // One step, two values: the changed text first and then the submitted text, as the expected
    // list shows.
    expect_ok(R"({"op":"toolbar","item":"find","text":"abc","submit":true})");
    EXPECT_EQ(heard, (std::vector<ToolbarValue>{{ToolbarValue::Selection{1}},
                                                {ToolbarValue::OnOff{true}},
                                                {ToolbarValue::TextChanged{"abc"}},
                                                {ToolbarValue::TextSubmitted{"abc"}}}));
    // The handlers write into a local list, so the contribution is removed before the test
    // returns.
    zox_core::toolbar::unregister_contribution(token);
}

// --- Dialogs and size classes ---

zox_async::Async<void> ask(zox_spec::PresentSpec spec, std::optional<zox_spec::PresentResult> *answer) {
    *answer = co_await zox_core::present::present(std::move(spec));
}

// The text given here is what the steps compare and report as the modal's title.
zox_spec::PresentSpec alert(std::string message) {
    return zox_spec::PresentSpec{zox_spec::PresentSpec::Alert{std::move(message), std::nullopt, {}, 0}};
}

class DialogSteps : public ExecTest {
protected:
    void SetUp() override {
        ExecTest::SetUp();
        // Runs the work that is already due, so a test's own dialog is not mixed up with what the
        // setup queued.
        zox_core::testing::test_platform().run_due();
    }
    void TearDown() override {
        // Tasks are ended first, since a test may fail with a dialog still open, and a pending
        // dialog would block the change of mode further down. They are then allowed again for the
        // next test.
        zox_core::present::shutdown_tasks();
        zox_core::present::resume_tasks_after_remount();
        zox_core::testing::test_platform().advance(1'000'000);
        (void)zox_core::present::set_presentation_mode(zox_core::present::PresentationMode::Native);
        // Undoes a size class forced by a step, which would otherwise stay in force for later
        // tests.
        zox_core::ambient::restore_reported_size_class();
        ExecTest::TearDown();
    }
    std::optional<zox_spec::PresentResult> answer_to(std::string_view respond) {
        std::optional<zox_spec::PresentResult> answer;
        // The title holds the invisible marks U+2068 and U+2069 around notes, as text isolated for
        // writing direction does. The title check in this helper expects plain Save notes?, so the
        // comparison has to leave them out.
        zox_core::present::task(ask(alert("Save \u2068notes\u2069?"), &answer));
        // The task presents its dialog only when due work runs; without this there would be no
        // modal to find.
        zox_core::testing::test_platform().run_due();
        expect_ok(R"({"op":"assert_presented","title":"Save notes?"})");
        expect_ok(respond);
        // Lets the waiting coroutine resume and store its result. Before this the answer is still
        // empty, even though the respond step has succeeded.
        zox_core::testing::test_platform().run_due();
        return answer;
    }
};

TEST_F(DialogSteps, RespondAnswersTheNewestDialogByTheFirstRuleThatApplies) {
    // A dialog may still be on its way, so answering one too early is a retry and not an error.
    expect_failure(R"({"op":"respond","button":0})", "no modal to respond to", true);
    expect_failure(R"({"op":"assert_presented"})", "no modal presented", true);
    expect_ok(R"({"op":"assert_not_presented"})");
    // From here dialogs wait for a respond step to answer them.
    expect_ok(R"({"op":"dialog_mode","mode":"scripted"})");

    using R = zox_spec::PresentResult;
    // Sets the base for relative paths: notes.txt becomes /tmp/zox-steps/notes.txt, while an
    // absolute path is kept as given.
    zox_spec::set_app_temp_dir(std::filesystem::path("/tmp/zox-steps"));
    struct Case {
        std::string respond;
        R want;
    };
    // When a step gives several answers, dismiss beats text, text beats a path, and a path beats a
    // button. A step with no answer at all counts as a dismissal. The first three rows each carry
    // a button as well, which must be ignored.
    const Case cases[] = {
        {R"({"op":"respond","button":1,"text":"t","dismiss":true})", R{R::Dismissed{}}},
        {R"({"op":"respond","button":1,"text":"t"})", R{R::Text{"t"}}},
        {R"({"op":"respond","button":1,"path":"notes.txt"})", R{R::Paths{{"/tmp/zox-steps/notes.txt"}}}},
        {R"({"op":"respond","path":"/abs/a.txt"})", R{R::Paths{{"/abs/a.txt"}}}},
        {R"({"op":"respond","button":2})", R{R::Button{2}}},
        {R"({"op":"respond"})", R{R::Dismissed{}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(answer_to(c.respond), c.want) << c.respond;
    // The directory is not part of the fixture, so it is cleared by hand.
    zox_spec::set_app_temp_dir(std::nullopt);
}

TEST_F(DialogSteps, PendingDialogsBlockModeChangesAndNameTheirTitle) {
    expect_ok(R"({"op":"dialog_mode","mode":"scripted"})");
    std::optional<zox_spec::PresentResult> answer;
    zox_core::present::task(ask(alert("Quit?"), &answer));
    zox_core::testing::test_platform().run_due();
    // Waiting alone cannot clear this, as the dialog needs an answer first; hence no retry.
    expect_failure(R"({"op":"dialog_mode","mode":"native"})",
                   "answer pending dialogs with respond before changing dialog_mode", false);
    // The error names the title, so a script's log shows which dialog was forgotten.
    expect_failure(R"({"op":"assert_not_presented"})", "unanswered presentation: \"Quit?\"", true);
    expect_failure(R"({"op":"assert_presented","title":"Leave?"})",
                   "modal title \"Quit?\" != expected \"Leave?\"", true);
    // The task holds a pointer to the local answer, so the dialog has to be finished before the
    // test returns.
    expect_ok(R"({"op":"respond","dismiss":true})");
    zox_core::testing::test_platform().run_due();
    EXPECT_TRUE(answer);
}

TEST_F(DialogSteps, SizeClassForcesAndResizeWaitsForTheReportedWidth) {
    // The capital letter makes the name unknown; the message lists the accepted ones.
    expect_failure(R"({"op":"size_class","width":"Compact"})",
                   "size_class: unknown width \"Compact\" (auto|compact|medium|expanded|large|extra-large)",
                   false);
    // The width is valid but the height is not: large exists for widths only, as the parser test
    // shows.
    expect_failure(R"({"op":"size_class","width":"compact","height":"large"})",
                   "size_class: unknown height \"large\" (compact|medium|expanded)", false);
    expect_ok(R"({"op":"size_class","width":"compact"})");
    // The step forced only the width, and the height reads Expanded.
    EXPECT_EQ(zox_core::ambient::size_class(),
              (zox_spec::SizeClass{zox_spec::WidthClass::Compact, zox_spec::HeightClass::Expanded}));
    expect_ok(R"({"op":"resize","width":700})"); // one side only: restores and succeeds
    // Stands in for the window's own report, since nothing in this test resizes a real window.
    zox_core::ambient::set_size_class(zox_spec::WidthClass::Expanded, zox_spec::HeightClass::Medium);
    // A width of 900 falls in Expanded, which is what the window reports, so the step is satisfied
    // at once.
    expect_ok(R"({"op":"resize","width":900,"height":600})");
    // The width 839 is still Medium, one short of the breakpoint at 840, while the report stays at
    // Expanded. This is retryable, because a real window may report its new size late.
    expect_failure(
        R"({"op":"resize","width":839,"height":600})",
        "resize to 839x600 wants width Medium, window reports Some(SizeClass { width: Expanded, height: "
        "Medium }) (a width within a few points of a breakpoint can fall the other side of it once "
        "safe-area insets come out \u2014 aim for mid-bucket)",
        true);
    // Nothing to go back to: fine in a wide window, a retry in a compact one.
    expect_ok(R"({"op":"nav_back"})");
    zox_core::ambient::set_size_class(zox_spec::WidthClass::Compact, zox_spec::HeightClass::Medium);
    expect_failure(R"({"op":"nav_back"})", "nothing to pop", true);
    // Closing a window that is not there succeeds, so the step can be repeated.
    expect_ok(R"({"op":"close_window","window":"no such key"})");
}

// --- Web evaluation ---

class WebEvalSteps : public ExecTest {
protected:
    void SetUp() override {
        ExecTest::SetUp();
        // Takes the place of a web engine for label elements. It stores the script and the reply
        // callback without answering, so each test decides when a result arrives and what it is.
        zox_core::piece_ops::register_piece_operation(
            "zox.label", "zox.webview.eval",
            std::make_shared<
                const std::function<void(zox_core::RNode, std::string, zox_core::piece_ops::Reply)>>(
                [this](zox_core::RNode, std::string script, zox_core::piece_ops::Reply reply) {
                    scripts.push_back(script);
                    replies.push_back(std::move(reply));
                }));
    }
    // The handler sees this fixture; the thread's registry outlives it.
    void TearDown() override {
        zox_core::piece_ops::register_piece_operation("zox.label", "zox.webview.eval", nullptr);
        ExecTest::TearDown();
    }
    std::vector<std::string> scripts;
    // Filled together with scripts, so the last entry answers the script sent last.
    std::vector<zox_core::piece_ops::Reply> replies;
};

TEST_F(WebEvalSteps, OneEvaluationSpansPollsAndIsSentAgainAfterTwentySixEmptyOnes) {
    element("page");
    // The same text is used for each poll, as the runner would repeat a retryable step.
    const char *step = R"({"op":"web_eval","id":"page","script":"document.title","text":"ok"})";
    expect_failure(step, "web_eval \"page\": awaiting the engine", true);
    expect_failure(step, "web_eval \"page\": awaiting the engine", true);
    ASSERT_EQ(scripts.size(), 1u); // the second poll shares the first evaluation
    // The engine answers with JSON, so the string arrives in quotes; they are taken off before it
    // is compared with ok.
    replies.back()(std::string("\"ok\""));
    expect_ok(step);

    // The result was used up by the step that succeeded, so the same step starts a new evaluation
    // and does not see the old answer.
    expect_failure(step, "web_eval \"page\": awaiting the engine", true);
    replies.back()(std::string("42"));
    // A wrong result is used up as well. The next poll asks again, which lets a page that is still
    // loading reach the expected value.
    expect_failure(step, "web_eval \"page\": result \"42\", expected \"ok\"", true);
    expect_failure(step, "web_eval \"page\": awaiting the engine", true);
    // A script error is retryable too, and its text is passed on after the element's name.
    replies.back()(std::unexpected(std::string("ReferenceError: x")));
    expect_failure(step, "web_eval \"page\": ReferenceError: x", true);

    const char *contains = R"({"op":"web_eval","id":"page","script":"1","contains":"needle"})";
    expect_failure(contains, "web_eval \"page\": awaiting the engine", true);
    // This answer is not valid JSON, and it is then compared as it stands.
    replies.back()(std::string("haystack"));
    expect_failure(contains, "web_eval \"page\": result \"haystack\" does not contain \"needle\"", true);

    // Counts from here, since the polls above have already sent several scripts.
    const std::size_t sent = scripts.size();
    // The raw string needs its own delimiter because the script's closing bracket and quote would
    // otherwise end it.
    const char *slow = R"j({"op":"web_eval","id":"page","script":"slow()"})j";
    // Polls 1 to 26 share the first evaluation, poll 27 sends the script again and poll 28 shares
    // that one: two sends in all. This recovers from an engine that lost the first request.
    for (int i = 0; i < 28; ++i)
        expect_failure(slow, "web_eval \"page\": awaiting the engine", true);
    EXPECT_EQ(scripts.size(), sent + 2); // the first poll, then the poll after the 26th empty one
}

// --- Id evidence ---

// A step that succeeds on a declared id reports its family with the step's
// evidence class; failures, undeclared ids and steps without a class report none.
TEST_F(ExecTest, SucceedingStepsOnDeclaredIdsCarryTheirEvidence) {
    element("script_test::save");
    // Row 7 exists, while rows 8 and 9 are left out for the cases on absent elements.
    element("script_test::row:7");
    element("plain_label");
    using zox_script_protocol::ids::EvidenceClass;
    using zox_script_protocol::ids::IdEvidence;
    struct Case {
        std::string step;
        std::vector<IdEvidence> evidence;
    };
    // Tapping counts as interaction, an assertion as assertion and waiting as observed. Showing
    // that row 8 is missing counts as negative evidence for the family, although no such element
    // exists.
    const Case cases[] = {
        {R"({"op":"tap","id":"script_test::save"})", {{"script_test::save", EvidenceClass::Interaction}}},
        {R"({"op":"assert_visible","id":"script_test::row:7"})",
         {{"script_test::row", EvidenceClass::Assertion}}},
        {R"({"op":"wait_for","id":"script_test::save"})", {{"script_test::save", EvidenceClass::Observed}}},
        {R"({"op":"assert_missing","id":"script_test::row:8"})",
         {{"script_test::row", EvidenceClass::Negative}}},
        {R"({"op":"assert_text","id":"script_test::save","text":"wrong"})", {}}, // failed
        {R"({"op":"tap","id":"plain_label"})", {}},                              // not declared
        {R"({"op":"tap","id":"script_test::row:9","if_present":true})", {}},     // skipped: absent
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.step).id_evidence, c.evidence) << c.step;
}

// --- Assertions ---

TEST_F(ExecTest, ValueFrameAndPlaceholderAssertions) {
    // The probe of this element has the text 3, the number 0 and the flag false. The type of the
    // expected value decides which of them is compared.
    element("field", "3");
    auto frame =
        *zox_core::with_tree([](zox_core::TreeOps &t) { return t.node_frame(*t.find_by_id("field")); });
    expect_ok(R"({"op":"assert_value","id":"field","value":"3"})");
    // The text is present, so null does not match; the message prints all three parts of the
    // probe.
    expect_failure(R"({"op":"assert_value","id":"field","value":null})",
                   "\"field\": expected null, probe text=\"3\" value=0 flag=false", true);
    // Numbers match within less than 0.5: against the probe's 0, a value of 0.4 passes and 0.5
    // fails.
    expect_ok(R"({"op":"assert_value","id":"field","value":0.4})");
    expect_failure(R"({"op":"assert_value","id":"field","value":0.5})",
                   "\"field\": expected 0.5, probe text=\"3\" value=0 flag=false", true);
    expect_ok(R"({"op":"assert_value","id":"field","value":false})");

    char step[160];
    // One point off is still accepted, and 1.5 below is not. The reply also lists the frame as
    // unread, so a pass does not hide that a part of the check was not made.
    std::snprintf(step, sizeof step, R"({"op":"assert_frame","id":"field","width":%g})", frame.width + 1.0);
    Reply within = run(step);
    ASSERT_TRUE(within.ok) << within.error.value_or("");
    EXPECT_EQ(within.data, (nlohmann::json{{"unread", {"frame"}}}));
    std::snprintf(step, sizeof step, R"({"op":"assert_frame","id":"field","width":%g})", frame.width + 1.5);
    char want[160];
    // The message gives the measured width with one decimal but the wanted width in its short
    // form, so the two formats differ here as well.
    std::snprintf(want, sizeof want, "\"field\": Zox width %.1f \u2260 %g", frame.width, frame.width + 1.5);
    expect_failure(step, want, true);
    // Measured against itself, an element lies at 0, 0 wherever the layout put it.
    expect_ok(R"({"op":"assert_frame","id":"field","x":0,"y":0,"relative_to":"field"})");
    // The three-digit form is refused as a mistake in the step, without a retry.
    expect_failure(R"({"op":"assert_displayed","id":"field","background":"#fff"})",
                   "assert_displayed: \"#fff\" is not #rrggbb", false);

    // Reported in reverse order, while the message is expected in sorted order. The zz names sort
    // towards the end, so kinds reported earlier in the same process do not come between them and
    // the words that follow.
    zox_spec::placeholder::report("zox.zz_second", "test");
    zox_spec::placeholder::report("zox.zz_first", "test");
    Reply left = run(R"({"op":"assert_no_placeholders"})");
    ASSERT_FALSE(left.ok);
    EXPECT_NE(left.error->find("zox.zz_first, zox.zz_second \u2014 no renderer on this backend."),
              std::string::npos)
        << *left.error;
    // Allows whatever has been seen and not just the two names above, because other tests in the
    // same process may have reported more.
    auto all = zox_spec::placeholder::seen();
    nlohmann::json allow = all;
    expect_ok(std::string(R"({"op":"assert_no_placeholders","allow":)") + allow.dump() + "}");
}

} // namespace
} // namespace zox_script
