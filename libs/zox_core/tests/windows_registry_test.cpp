// The registry's answers and the openers' rules: focus and keys, scopes of the
// focused window, kinds, reserved ids, preferences, About, tab-new actions
// and composed sheets.
#include "windows_support.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/windows/windows_group.h"

#include "zox_spec/props/node_patches.h"

#include "zox_process/testing/log_capture.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"

#include <thread>

namespace zox_core {
namespace {

using test::WindowsTest;
using zox_spec::CoverPatch;
using zox_spec::Event;
using Strings = std::vector<std::string>;

using Registry = WindowsTest;

// Opens a native, deferred or cover window depending on the toolkit's current answers. Without a
// key the window cannot be found by one.
std::optional<windows::WindowHandle> open_plain(std::optional<std::string> key = std::nullopt) {
    zox_spec::WindowOptions options = test::window_options(300, 200);
    options.window_key = std::move(key);
    return windows::open_window(test::text_content(), options);
}

std::optional<windows::WindowHandle> open_cover(testing::RecordingToolkit &toolkit,
                                                std::optional<std::string> key = std::nullopt) {
    // Windows are refused for this one opening, which makes the registry fall back to a cover. The
    // answer is then set to true whatever it was before, so later openings get real windows again.
    toolkit.answers().open_windows = false;
    std::optional<windows::WindowHandle> cover = open_plain(std::move(key));
    toolkit.answers().open_windows = true;
    return cover;
}

// The cover patches the cover node got, in order.
std::vector<CoverPatch> cover_patches(testing::RecordingToolkit &toolkit, RNode cover) {
    // Stays empty when the cover's root has no view, so callers check the size before they index
    // into the list.
    std::vector<CoverPatch> out;
    std::optional<zox_spec::NativeView> view = toolkit.view_of(cover.node_id());
    if (!view)
        return out;
    // The pointer form of any_cast gives null for patches of another type, so those are skipped
    // and the order of the cover patches is kept.
    for (const testing::AppliedPatch &p : toolkit.find(*view)->patches)
        if (const auto *c = std::any_cast<CoverPatch>(&p.patch))
            out.push_back(*c);
    return out;
}

TEST_F(Registry, ACoverClosedTwiceIsPatchedOnce) {
    std::optional<windows::WindowHandle> cover = open_cover(toolkit());
    ASSERT_TRUE(cover);
    // Read after the opening, so the later difference covers the two close calls alone. Together
    // they move the revision by 2, though only one dismissal is patched.
    std::uint64_t revision = windows::focus_revision().get_untracked();
    cover->close();
    cover->close();
    std::vector<CoverPatch> sent = cover_patches(toolkit(), cover->root());
    ASSERT_EQ(sent.size(), 2u); // the presentation, then one dismissal
    EXPECT_TRUE(std::holds_alternative<CoverPatch::Closing>(sent[1].change));
    EXPECT_EQ(windows::focus_revision().get_untracked(), revision + 2);
    EXPECT_TRUE(cover->is_open()); // until the toolkit reports it closed
}

TEST_F(Registry, AWindowAskedToCloseTakesNoFocusAndNoKey) {
    std::optional<windows::WindowHandle> window = open_plain("doc");
    ASSERT_TRUE(window);
    // No posted work is run after this, which leaves the window asked to close but not yet torn
    // down. In that state it must refuse focus and no longer answer to its key.
    window->close();
    std::uint64_t revision = windows::focus_revision().get_untracked();
    toolkit().clear_calls();
    window->focus();
    EXPECT_EQ(toolkit().count("focus_window"), 0u);
    EXPECT_EQ(windows::focus_revision().get_untracked(), revision);
    EXPECT_FALSE(windows::window_by_key("doc"));
    EXPECT_FALSE(windows::window_root_by_key("doc"));

    // A dismissing cover is still found, and by its key the main root is the root to use.
    std::optional<windows::WindowHandle> cover = open_cover(toolkit(), "panel");
    ASSERT_TRUE(cover);
    // A cover behaves differently from a native window here: after close it is still returned by
    // its key, but the root lookup gives the launch window's root instead of the cover's.
    cover->close();
    EXPECT_EQ(windows::window_by_key("panel"), cover);
    EXPECT_EQ(windows::window_root_by_key("panel"), root());
}

TEST_F(Registry, TheFocusedScopePrefersTheContentScopeAndFollowsFocus) {
    // The newer window takes the focus, so the launch window's content scope cannot be the answer
    // at the first reading.
    std::optional<windows::WindowHandle> other = open_plain();
    ASSERT_TRUE(other);
    zox_reactive::Scope owner =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    zox_reactive::Scope content =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    std::vector<std::optional<zox_reactive::Scope>> seen;
    // The effect belongs to `owner`; disposing that scope at the end stops it before `seen` goes
    // away.
    owner.enter([&] { zox_reactive::Effect reader([&] { seen.push_back(windows::focused_scope()); }); });
    windows::WindowHandle(root()).set_content_scope(content);
    // Flushing after each change gives each its own run of the effect. Without it the two changes
    // could be folded into one run and the list would be shorter than three.
    zox_reactive::flush_sync();
    windows::WindowHandle(root()).focus();
    zox_reactive::flush_sync();
    // One entry for the first reading and one for each of the two changes. Setting the content
    // scope wakes the reader even though the launch window has no focus yet.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0], std::optional(content)); // the newer window, with its own scope
    EXPECT_EQ(seen[2], std::optional(content));
    owner.dispose();
    content.dispose();
}

TEST_F(Registry, AFocusedCoverChainsTheLaunchWindowsScope) {
    std::optional<windows::WindowHandle> cover = open_cover(toolkit());
    ASSERT_TRUE(cover);
    // The chain runs from the inside out: the cover's own scope first, the launch window's scope_
    // behind it.
    std::vector<zox_reactive::Scope> chain = windows::focused_scope_chain();
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[1], scope_);
    EXPECT_NE(chain[0], scope_);
    cover->close(); // a dismissing cover has no focus: the launch window alone
    EXPECT_EQ(windows::focused_scope_chain(), std::vector<zox_reactive::Scope>{scope_});
}

TEST_F(Registry, OnlyKindZeroCountsAsPrimary) {
    struct Case {
        std::uint8_t kind;
        bool auxiliary;
        std::size_t added;
    };
    // Kind 0 adds one primary window; kind 2 adds none, and neither does kind 0 once the window is
    // auxiliary.
    for (Case c : {Case{0, false, 1}, Case{2, false, 0}, Case{0, true, 0}}) {
        // A uint8_t would be printed as a character, so it is converted to show the number.
        SCOPED_TRACE(int(c.kind));
        zox_spec::WindowOptions options = test::window_options(300, 200);
        options.kind = c.kind;
        options.auxiliary = c.auxiliary;
        // Windows from earlier rows stay open, so each row measures its own difference from here.
        std::size_t before = windows::primary_window_count();
        std::optional<windows::WindowHandle> window = windows::open_window(test::text_content(), options);
        ASSERT_TRUE(window);
        EXPECT_EQ(windows::primary_window_count(), before + c.added);
        EXPECT_EQ(windows::window_kind_of(window->root()), c.kind);
    }
}

TEST_F(Registry, ReservedIdsAreZeroOnAFreshThread) {
    std::vector<std::uint64_t> ids;
    // A new thread has registered nothing, so all four ids must be 0 there whatever this thread
    // has reserved. The join comes before `ids` is read, so the two threads never touch it at
    // once.
    std::thread([&] {
        ids = {windows::preferences_action_id(), windows::about_action_id(),
               windows::check_for_updates_action_id(), windows::new_window_action_id()};
    }).join();
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{0, 0, 0, 0}));
}

TEST_F(Registry, ResetForgetsEveryWindowWithoutTheToolkit) {
    ASSERT_TRUE(open_plain());
    toolkit().clear_calls();
    // Empties the registry entirely, the fixture's launch window included: the count goes to 0 and
    // no window has focus. The toolkit's log stays empty, so no native window was closed by this.
    windows::reset_windows();
    EXPECT_FALSE(windows::focused_window());
    EXPECT_EQ(windows::open_window_count(), 0u);
    EXPECT_TRUE(toolkit().calls().empty());
}

// Every setter sends its command to a native window and nothing otherwise.
TEST_F(Registry, HandleSettersSendTheirCommandToNativeWindowsOnly) {
    using zox_spec::WindowCommand;
    // Pairs one setter with the exact command it must produce; a new setter on the handle needs a
    // row of its own here.
    struct Case {
        const char *name;
        std::function<void(const windows::WindowHandle &)> set;
        WindowCommand sent;
    };
    const Case cases[] = {
        {"level", [](auto &w) { w.set_level(zox_spec::WindowLevel::AlwaysOnTop); },
         WindowCommand{WindowCommand::Level{zox_spec::WindowLevel::AlwaysOnTop}}},
        {"workspaces", [](auto &w) { w.set_on_all_workspaces(true); },
         WindowCommand{WindowCommand::OnAllWorkspaces{true}}},
        {"taskbar", [](auto &w) { w.set_skip_taskbar(true); },
         WindowCommand{WindowCommand::SkipTaskbar{true}}},
        {"resizable", [](auto &w) { w.set_resizable(false); },
         WindowCommand{WindowCommand::Resizable{false}}},
        {"minimizable", [](auto &w) { w.set_minimizable(false); },
         WindowCommand{WindowCommand::Minimizable{false}}},
        {"maximizable", [](auto &w) { w.set_maximizable(false); },
         WindowCommand{WindowCommand::Maximizable{false}}},
        {"closable", [](auto &w) { w.set_closable(false); }, WindowCommand{WindowCommand::Closable{false}}},
        {"visible", [](auto &w) { w.set_visible(false); }, WindowCommand{WindowCommand::Visible{false}}},
        {"appearance", [](auto &w) { w.set_appearance(zox_spec::WindowAppearance::Dark); },
         WindowCommand{WindowCommand::Appearance{zox_spec::WindowAppearance::Dark}}},
        {"attention", [](auto &w) { w.request_attention(zox_spec::Attention::Critical); },
         WindowCommand{WindowCommand::RequestAttention{zox_spec::Attention::Critical}}},
        {"protected", [](auto &w) { w.set_content_protected(true); },
         WindowCommand{WindowCommand::ContentProtected{true}}},
        {"limits",
         [](auto &w) {
             // An absent second limit must arrive in the command as absent, not as a zero size.
             w.set_limits(zox_geometry::Size{100, 80}, std::nullopt);
         },
         WindowCommand{WindowCommand::Limits{zox_geometry::Size{100, 80}, std::nullopt}}},
    };
    // The order of the openings matters: open_cover leaves open_windows at true, which the
    // deferred window after it needs, since deferral here means both answers are true.
    std::optional<windows::WindowHandle> native = open_plain();
    ASSERT_TRUE(native);
    std::optional<windows::WindowHandle> cover = open_cover(toolkit());
    ASSERT_TRUE(cover);
    toolkit().answers().defer_windows = true;
    std::optional<windows::WindowHandle> pending = open_plain();
    toolkit().answers().defer_windows = false;
    ASSERT_TRUE(pending);
    // A handle to a node that was never opened as a window; its setters must simply do nothing.
    windows::WindowHandle gone(RNode{4000, 9});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toolkit().clear_calls();
        // The three handles without a native window go first and must leave the count at 0, so the
        // single call counted afterwards can only come from the native one.
        for (const windows::WindowHandle &w : {*cover, *pending, gone})
            c.set(w);
        EXPECT_EQ(toolkit().count("apply_window"), 0u);
        c.set(*native);
        ASSERT_EQ(toolkit().count("apply_window"), 1u);
        // The record is found through the view the call was made on, which also proves that the
        // command went to a real window.
        const testing::WindowRecord *record = toolkit().window(toolkit().calls("apply_window")[0].view);
        ASSERT_TRUE(record);
        // The record keeps the commands of all earlier cases, so only the last one belongs to this
        // setter.
        EXPECT_EQ(record->commands.back(), c.sent);
    }
    // No insets have been reported for this window, so the handle answers with zero insets.
    EXPECT_EQ(native->safe_area(), zox_geometry::Insets{});
}

// --- Openers ---

using Openers = WindowsTest;

TEST_F(Openers, PreferencesOpenOnceUnderTheirOwnKeyAndReviveTheirCover) {
    // Must exist before the first call, because it is there to catch the line logged when nothing
    // has been registered.
    zox_process::testing::LogCapture log;
    EXPECT_FALSE(windows::open_preferences());
    EXPECT_EQ(log.count("open_preferences without register_preferences — ignored"), 1u);

    zox_spec::WindowOptions options = test::window_options(300, 200);
    // A key given by the caller is replaced: the window is later found under "zox.preferences" and
    // not under "mine".
    options.window_key = "mine";
    windows::register_preferences(
        [] { return AnyPiece(PieceFn([](BuildCx cx) { return cx.leaf("zox.text", {}); })); }, options);
    // Stays off for the rest of the test, so the preferences open as a cover and can be caught in
    // the middle of their dismissal.
    toolkit().answers().open_windows = false;
    ASSERT_TRUE(windows::open_preferences());
    std::optional<windows::WindowHandle> prefs = windows::window_by_key("zox.preferences");
    ASSERT_TRUE(prefs);
    EXPECT_FALSE(windows::window_by_key("mine"));
    EXPECT_EQ(windows::window_kind_of(prefs->root()), 1u);
    // Counted with the preferences open, so an unchanged number later shows that the second call
    // made no new window.
    std::size_t open = windows::open_window_count();

    // Back starts the dismissal, but the cover remains registered until the toolkit reports it
    // closed. The second open_preferences falls into that gap.
    send(prefs->root(), Event::Back{});
    run_posted();
    EXPECT_TRUE(windows::open_preferences()); // the same window, its dismissal cancelled
    EXPECT_EQ(windows::open_window_count(), open);
    std::vector<CoverPatch> sent = cover_patches(toolkit(), prefs->root());
    // The presentation from the opening, the dismissal, and a second presentation that takes the
    // dismissal back.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<CoverPatch::Presentation>(sent[2].change));
    // The close report of the cancelled dismissal may still arrive. It must be ignored, or the
    // revived window would disappear.
    send(prefs->root(), Event::CoverClosed{});
    run_posted();
    EXPECT_TRUE(prefs->is_open());
}

TEST_F(Openers, AboutAndUpdatesRunTheirActionOnce) {
    zox_process::testing::LogCapture log;
    EXPECT_FALSE(windows::open_about());
    EXPECT_EQ(log.count("open_about without register_about — ignored"), 1u);
    // Unlike open_about, a missing update action is not logged, so the number of lines must stay
    // the same across the call.
    std::size_t lines = log.records().size();
    EXPECT_FALSE(windows::check_for_updates());
    EXPECT_EQ(log.records().size(), lines); // silently
    int about = 0, updates = 0;
    // Registering alone must not run anything; the counters reach 1 only through the open_about
    // and check_for_updates calls below.
    windows::register_about([&] { ++about; });
    windows::register_updates([&] { ++updates; });
    EXPECT_TRUE(windows::open_about());
    EXPECT_TRUE(windows::check_for_updates());
    EXPECT_EQ(about, 1);
    EXPECT_EQ(updates, 1);
}

TEST_F(Openers, WithoutLaunchOptionsANewWindowHasAnEmptyTitle) {
    windows::group().launch_options.reset();  // kept across resets: an earlier launch may have left some
    EXPECT_FALSE(windows::open_new_window()); // nothing registered
    windows::register_new_window(
        [] { return AnyPiece(PieceFn([](BuildCx cx) { return cx.leaf("zox.text", {}); })); });
    // The newest window is the last in the toolkit's list. With no launch options to copy from,
    // its title is empty and app_name stays unset.
    ASSERT_TRUE(windows::open_new_window());
    EXPECT_EQ(toolkit().windows().back().options.title, "");
    EXPECT_FALSE(toolkit().windows().back().options.app_name);
}

TEST_F(Openers, TheFirstTabNewActionRunsAndEitherScopeTakesBothAway) {
    Strings ran;
    // Two separate scopes register under the same group, so each registration can be taken back on
    // its own.
    zox_reactive::Scope first =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    zox_reactive::Scope second =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    first.enter([&] { windows::register_tab_new("notes", [&] { ran.push_back("first"); }); });
    second.enter([&] { windows::register_tab_new("notes", [&] { ran.push_back("second"); }); });
    // The result is false although an action was found, since no window was opened. The action is
    // checked after the posted work has run, and only the one registered first has run.
    EXPECT_FALSE(windows::open_new_window_for_group("notes"));
    run_posted();
    EXPECT_EQ(ran, Strings{"first"});
    // Disposing the second scope clears the group's actions altogether: the first action is gone
    // too, although its own scope is still alive.
    second.dispose();
    // Compared again after the call, to show that the fallback opened nothing when neither an
    // action nor any content is registered.
    std::size_t opened = toolkit().count("open_window");
    EXPECT_FALSE(windows::open_new_window_for_group("notes")); // no tab-new, no content: open_new_window
    run_posted();
    EXPECT_EQ(ran, Strings{"first"});
    EXPECT_EQ(toolkit().count("open_window"), opened);
    // Its registration has already been removed by then, so this clean-up has to cope with finding
    // nothing.
    first.dispose();
}

TEST_F(Openers, AGroupWindowCarriesTheGroupAsItsTabbingIdentifier) {
    windows::register_group_window(
        "docs", [] { return AnyPiece(PieceFn([](BuildCx cx) { return cx.leaf("zox.text", {}); })); });
    ASSERT_TRUE(windows::open_new_window_for_group("docs"));
    // The registration gave no options, so the group's name can only have come from the opener,
    // which makes windows of one group share their tabbing identifier.
    EXPECT_EQ(toolkit().windows().back().options.tabbing_preference, zox_spec::WindowTabbing::named("docs"));
}

TEST_F(Openers, ACoversBarIsDeliveredToTheCoverAndForgottenWithIt) {
    // Kept as a shared pointer so that its use count tells who still holds the handler.
    auto handler = std::make_shared<const std::function<void(const zox_spec::ToolbarValue &)>>(
        [](const zox_spec::ToolbarValue &) {});
    std::uint64_t value = toolbar::register_toolbar_value(handler);
    auto content = std::make_shared<const std::function<AnyPiece()>>([value] {
        return AnyPiece(PieceFn([value](BuildCx cx) {
            zox_spec::ToolbarItem pin{};
            pin.identifier = "pin";
            pin.label = "Pin";
            pin.kind.value = zox_spec::ToolbarItemKind::Toggle{false};
            pin.action = value;
            // Registered while the content is being built, when current_chrome is the chrome of
            // the cover being opened. Registered elsewhere, the item could end up in another
            // window's bar.
            toolbar::register_contribution(toolbar::current_chrome(), {pin});
            return cx.leaf("zox.text", {});
        }));
    });
    toolkit().answers().open_windows = false;
    std::optional<windows::WindowHandle> cover =
        windows::open_window(content, test::window_options(300, 200));
    ASSERT_TRUE(cover);
    std::vector<testing::Call> edits = toolkit().calls("edit_toolbar");
    // The bar goes out as one edit, addressed to the cover's own view and not to the launch
    // window.
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].view, *toolkit().view_of(cover->root().node_id()));
    ASSERT_EQ(toolbar::toolbar_model().size(), 1u);
    // Taken while the bar is in place, so it includes the reference held by the registered value.
    // Once the cover is gone exactly one reference fewer must remain; an equal count would mean
    // the handler leaked.
    long held = handler.use_count();

    // Closing a cover takes two events: Back asks for the dismissal and CoverClosed reports its
    // end. Posted work is run after each, and the window with its toolbar items goes only after
    // the second.
    send(cover->root(), Event::Back{});
    run_posted();
    send(cover->root(), Event::CoverClosed{});
    run_posted();
    EXPECT_FALSE(cover->is_open());
    EXPECT_TRUE(toolbar::toolbar_model().empty());
    EXPECT_EQ(handler.use_count(), held - 1); // its value handler went with its items
}

// --- Composed sheets ---

struct SheetCase {
    const char *name;
    // What the toolkit answers when asked whether it can present a cover as a sheet.
    zox_spec::Support cover_sheet;
    // Whether the presentation must carry a fill, the sign that the core composes the sheet
    // itself.
    bool fill;
};

void PrintTo(const SheetCase &c, std::ostream *os) {
    *os << c.name;
}

class Sheets : public WindowsTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(Sheets, AreComposedByTheCoreOnlyWithoutANativeSheet) {
    // Set before the cover opens, because the presentation patch sent during the opening already
    // depends on it.
    toolkit().answers().capabilities[zox_spec::Cap::CoverSheet] = GetParam().cover_sheet;
    // Makes the launch window 900 x 600, well beyond the 300 x 200 asked for, so the sheet is
    // smaller than the window it covers.
    send(root(), Event::WindowResized{zox_geometry::Size{900, 600}});
    zox_spec::WindowOptions options = test::window_options(300, 200);
    // Together with the refused window below, this makes the opening an auxiliary cover, the form
    // shown as a sheet.
    options.auxiliary = true;
    toolkit().answers().open_windows = false;
    std::optional<windows::WindowHandle> cover = windows::open_window(test::text_content(), options);
    ASSERT_TRUE(cover);
    std::vector<CoverPatch> sent = cover_patches(toolkit(), cover->root());
    // Nothing has been closed or revived, so the presentation is the only patch, and the fill is
    // read from it.
    ASSERT_EQ(sent.size(), 1u);
    const auto *present = std::get_if<CoverPatch::Presentation>(&sent[0].change);
    ASSERT_TRUE(present);
    EXPECT_FALSE(present->dismiss_disabled);
    EXPECT_EQ(present->fill.has_value(), GetParam().fill);
}

// With native support the fill is absent and the toolkit draws the sheet; with Unsupported it must
// be present.
INSTANTIATE_TEST_SUITE_P(Support, Sheets,
                         ::testing::Values(SheetCase{"native_sheet", zox_spec::Support::Native, false},
                                           SheetCase{"no_sheet", zox_spec::Support::Unsupported, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace zox_core
