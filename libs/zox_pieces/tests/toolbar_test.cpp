/*
 * Checks how toolbar entries become toolkit items and how those items stay current afterwards. A
 * test either lowers entries directly and reads the returned items, or contributes them to the
 * window and reads the merged result. Values are then dispatched through an item's action, or a
 * signal is set and flush() run, and the patches recorded by the toolkit are compared. Lowering
 * and contributing happen inside scope_, so disposing that scope ends what they registered.
 */
#include "support.h"

#include "zox_pieces/toolbar/toolbar.h"

#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu.h"
#include "zox_core/toolbar/toolbar.h"

#include "zox_localization/locale/state.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zox_pieces::test {
namespace {

using namespace zox_pieces::toolbar;
using zox_spec::ToolbarItem;
using zox_spec::ToolbarItemKind;
using zox_spec::ToolbarPatch;
using zox_spec::ToolbarValue;
namespace core = zox_core::toolbar;

// The binding shares its state with the signal passed in, so a test keeps its own copy to set the
// index and to read back what the toolbar wrote.
IndexBinding index_binding(zox_reactive::Signal<std::size_t> signal) {
    return IndexBinding(std::shared_ptr<const zox_reactive::ErasedBinding<std::size_t>>(
        std::make_shared<zox_reactive::SignalBinding<std::size_t>>(signal)));
}

// Labels are the positions themselves: segments(3) gives "0", "1" and "2", and segments(0) gives a
// control with nothing to select.
std::vector<Segment> segments(std::size_t n) {
    std::vector<Segment> s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(Segment{std::to_string(i), std::nullopt});
    return s;
}

class Toolbars : public PiecesTest {
public:
    Chrome chrome() { return Chrome::window(root()); }
    std::vector<ToolbarItem> lowered(std::vector<ToolbarEntry> entries) {
        // Lowering registers handlers and reactions with the current scope, hence the enter(). The
        // 2 is the column that the items must carry back.
        return scope_.enter([&] { return lower(entries, chrome(), 2); });
    }
    void contribute_here(ToolbarSource content) {
        scope_.enter([&] { contribute(chrome(), std::move(content)); });
    }
    std::vector<ToolbarItem> shown() { return core::merged_window(root()); }
    // Patches the toolkit was sent for the identifier.
    std::vector<ToolbarPatch> patches_for(std::string_view id) {
        // Copies in recorded order, so back() is the latest patch and a saved size() can be
        // compared with a later one.
        std::vector<ToolbarPatch> out;
        for (const ToolbarPatch &p : toolkit().app().toolbar_patches)
            if (p.identifier == id)
                out.push_back(p);
        return out;
    }
    // Goes through the handler id stored in the item, so the closure made by lower() is what runs.
    void value(const ToolbarItem &item, ToolbarValue v) { core::dispatch_toolbar_value(v, item.action); }
};

TEST_F(Toolbars, ASegmentedIndexIsClampedToItsSegments) {
    struct Case {
        std::size_t segments;
        std::size_t bound;
        std::size_t delivered;
    };
    // Each row is segment count, bound index, expected selection. Three segments with index 7 give
    // min(7, 2) = 2; no segments give 0, because there is no last segment to fall back to.
    for (const Case &c : std::vector<Case>{{3, 7, 2}, {0, 7, 0}, {3, 1, 1}, {1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.segments) + " segments, index " + std::to_string(c.bound));
        zox_reactive::Signal<std::size_t> bound(c.bound);
        std::vector<ToolbarItem> items =
            lowered({entry("mode", Kind{Kind::Segmented{segments(c.segments), index_binding(bound)}})});
        const auto &seg = std::get<ToolbarItemKind::Segmented>(items.at(0).kind.value);
        EXPECT_EQ(seg.selected, c.delivered);
        EXPECT_EQ(seg.segments.size(), c.segments);
    }
}

TEST_F(Toolbars, ASegmentedEntryWritesTheToolkitsChoiceAndPatchesTheApplications) {
    zox_reactive::Signal<std::size_t> bound(0);
    int changed = 0;
    contribute_here(
        entry("mode", Kind{Kind::Segmented{segments(3), index_binding(bound)}}).action([&] { ++changed; }));
    ToolbarItem item = shown().at(0);
    // The handler writes 1 to the binding first and runs the entry's action after it.
    value(item, ToolbarValue{ToolbarValue::Selection{1}});
    EXPECT_EQ(bound.get_untracked(), 1u);
    EXPECT_EQ(changed, 1);
    // Index 9 lies past three segments: the signal keeps 9 while the patch carries the clamped 2.
    bound.set(9);
    flush();
    ASSERT_FALSE(patches_for("mode").empty());
    EXPECT_EQ(patches_for("mode").back().change,
              decltype(ToolbarPatch::change)(ToolbarPatch::SelectedSegment{2}));
}

TEST_F(Toolbars, AGetterToggleAlwaysShowsTheGettersState) {
    zox_reactive::Signal<bool> source(false);
    int ran = 0;
    // This action counts calls and leaves source alone, so the getter still says false after the
    // click.
    contribute_here(entry("pin", Kind{Kind::ToggleGetter{std::make_shared<const std::function<bool()>>(
                                     [source] { return source.get(); })}})
                        .action([&] { ++ran; }));
    ToolbarItem item = shown().at(0);
    EXPECT_EQ(std::get<ToolbarItemKind::Toggle>(item.kind.value).on, false);
    // The toolkit asks for on while the getter says off, so the action runs once. The getter is
    // then read again and false is patched back, which returns the control to the real state.
    value(item, ToolbarValue{ToolbarValue::OnOff{true}});
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(patches_for("pin").size(), 1u);
    EXPECT_EQ(patches_for("pin")[0].change, decltype(ToolbarPatch::change)(ToolbarPatch::ToggleState{false}));
    value(item, ToolbarValue{ToolbarValue::OnOff{false}}); // already what the getter says
    EXPECT_EQ(ran, 1);
    // A change that did not come from the toolkit arrives through the reaction on the getter,
    // which needs the flush.
    source.set(true);
    flush();
    EXPECT_EQ(patches_for("pin").back().change,
              decltype(ToolbarPatch::change)(ToolbarPatch::ToggleState{true}));
}

TEST_F(Toolbars, ABoundToggleWritesItsBindingAndFollowsIt) {
    zox_reactive::Signal<bool> on(true);
    int after = 0;
    contribute_here(
        entry("wrap", Kind{Kind::Toggle{zox_reactive::AnyBinding<bool>(on)}}).action([&] { ++after; }));
    ToolbarItem item = shown().at(0);
    EXPECT_TRUE(std::get<ToolbarItemKind::Toggle>(item.kind.value).on);
    // Unlike the getter kind, a bound toggle stores the toolkit's value itself, so the signal is
    // already false when the action runs.
    value(item, ToolbarValue{ToolbarValue::OnOff{false}});
    EXPECT_FALSE(on.get_untracked());
    EXPECT_EQ(after, 1);
    value(item, ToolbarValue{ToolbarValue::TextChanged{"x"}}); // not a toggle's value
    EXPECT_EQ(after, 1);
}

TEST_F(Toolbars, OnlyAComputedEnabledFlagIsPatched) {
    // "fixed" gets a constant flag and "live" a signal. Both are lowered to a plain bool, but just
    // the signal gets a reaction.
    zox_reactive::Signal<bool> enabled(true);
    contribute_here(std::vector<ToolbarEntry>{toolbar_button("fixed", "Fixed").enabled(false),
                                              toolbar_button("live", "Live").enabled(enabled)});
    std::vector<ToolbarItem> items = shown();
    EXPECT_FALSE(items.at(0).enabled);
    EXPECT_TRUE(items.at(1).enabled);
    enabled.set(false);
    flush();
    // Exactly one patch also shows that the initial true, already in the lowered item, was not
    // sent again.
    ASSERT_EQ(patches_for("live").size(), 1u);
    EXPECT_EQ(patches_for("live")[0].change, decltype(ToolbarPatch::change)(ToolbarPatch::Enabled{false}));
    EXPECT_TRUE(patches_for("fixed").empty());
}

TEST_F(Toolbars, KindsSettingsAndActionsReachTheItems) {
    int pressed = 0;
    std::vector<ToolbarItem> items =
        lowered({toolbar_button("go", "Go")
                     .tooltip("Go there")
                     .icon(zox_spec::Symbol::Sidebar)
                     .settings(1, 1, 3)
                     .action([&] { ++pressed; }),
                 entry("more", Kind{Kind::Menu{{MenuEntry::make("One").action([] {})}}}),
                 entry("space", Kind{Kind::Kind5{}}), toolbar_separator("gap")});
    EXPECT_EQ(items[0].label, "Go");
    EXPECT_EQ(items[0].tooltip, std::optional<std::string>("Go there"));
    EXPECT_EQ(items[0].column, 2);
    EXPECT_TRUE(items[0].bordered);
    EXPECT_TRUE(items[0].prominent);
    EXPECT_EQ(items[0].placement, 3);
    zox_core::menu::dispatch_menu_action(items[0].action);
    EXPECT_EQ(pressed, 1);
    const auto &menu = std::get<ToolbarItemKind::Menu>(items[1].kind.value);
    ASSERT_EQ(menu.items.size(), 1u);
    // The action belongs to the entry inside the menu. The menu item was given none of its own, so
    // its id stays 0.
    EXPECT_NE(menu.items[0].action, 0u);
    EXPECT_EQ(items[1].action, 0u);
    // Kind5 lowers to the flexible space, alternative 5 of the item kinds; the separator is
    // alternative 6.
    EXPECT_EQ(items[2].kind.value.index(), 5u);
    EXPECT_EQ(items[3].kind.value.index(), 6u);
    EXPECT_EQ(items[3].action, 0u);
    EXPECT_FALSE(items[3].tooltip.has_value());
}

TEST_F(Toolbars, TheSidebarToggleTogglesItsWindow) {
    // The locale must be set before sidebar_toggle_item runs, since the title is translated once,
    // when the entry is made.
    zox_localization::set_locale("en");
    std::vector<ToolbarItem> items = lowered({sidebar_toggle_item(root())});
    EXPECT_EQ(items[0].identifier, "zox::sidebar_toggle");
    EXPECT_EQ(items[0].label, "Toggle Sidebar");
    EXPECT_EQ(items[0].icon, std::optional<zox_spec::Icon>(zox_spec::Symbol::Sidebar));
    EXPECT_EQ(items[0].placement, 1);
    EXPECT_NE(items[0].action, 0u);
}

TEST_F(Toolbars, ACallableLabelRelabelsWithoutRelowering) {
    zox_reactive::Signal<std::string> title("Draft");
    // Counting nodes shows whether contributing created reactions: a constant label and a constant
    // enabled flag must create none.
    std::size_t before_fixed = owned_nodes();
    contribute_here(toolbar_button("fixed", "Fixed"));
    EXPECT_EQ(owned_nodes(), before_fixed); // constant texts bind nothing
    contribute_here(toolbar_button("doc", title).action([] {}));
    // The same id after the label change proves that the item was relabelled in place; lowering
    // again would have registered a new handler.
    std::uint64_t action = shown().at(1).action;
    title.set("Final");
    flush();
    std::vector<ToolbarItem> items = shown();
    EXPECT_EQ(items.at(1).label, "Final");
    EXPECT_EQ(items.at(1).action, action);
}

TEST_F(Toolbars, ADynamicSourceIsRebuiltOnALocaleChangeEndingThePreviousBuild) {
    zox_localization::set_locale("en");
    int builds = 0;
    // One signal is kept per build, so that the test can later change the flag of a finished build
    // as well as that of the current one.
    std::vector<zox_reactive::Signal<bool>> enabled;
    contribute_here(ToolbarSource([&] {
        ++builds;
        zox_reactive::Signal<bool> e(true);
        enabled.push_back(e);
        return std::vector<ToolbarEntry>{toolbar_button("x", zox_localization::t("zox_copy"))
                                             .action([] {})
                                             .enabled(Reactive<bool>::computed([e] { return e.get(); }))};
    }));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(shown().at(0).label, "Copy");
    // Baseline after one build. The second build registers its own action, so the count stays
    // equal just when the first build's action is released.
    std::size_t handlers = zox_core::menu::group().actions.with([](const auto &m) { return m.size(); });
    zox_localization::set_locale("fr");
    flush();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(zox_core::menu::group().actions.with([](const auto &m) { return m.size(); }), handlers);
    EXPECT_EQ(shown().at(0).label, zox_localization::t("zox_copy"));
    // The first build's enabled binding is gone with its scope.
    std::size_t patches = patches_for("x").size();
    enabled[0].set(false);
    flush();
    EXPECT_EQ(patches_for("x").size(), patches);
    // The second build's flag is still bound, so this change adds exactly one patch.
    enabled[1].set(false);
    flush();
    EXPECT_EQ(patches_for("x").size(), patches + 1);
    // The locale is shared state outside the fixture's scope, so it is put back for the tests that
    // follow.
    zox_localization::set_locale("en");
    flush();
}

TEST_F(Toolbars, TheContributionEndsWithItsScope) {
    contribute_here(std::vector<ToolbarEntry>{toolbar_button("a", "A"), toolbar_button("b", "B")});
    EXPECT_EQ(shown().size(), 2u);
    // Disposal runs the cleanup that contribute() left with the scope, which unregisters both
    // items through one token.
    scope_.dispose();
    EXPECT_TRUE(shown().empty());
}

TEST_F(Toolbars, AScopeThatHasEndedContributesNothing) {
    scope_.dispose();
    // Both kinds of source are tried, because contribute() handles fixed entries and builder
    // functions on separate branches; the check for a live scope comes before either.
    for (ToolbarSource source : {ToolbarSource(toolbar_button("late", "Late")), ToolbarSource([] {
                                     return std::vector<ToolbarEntry>{toolbar_button("late", "Late")};
                                 })}) {
        contribute_here(std::move(source));
        EXPECT_TRUE(shown().empty());
    }
}

} // namespace
} // namespace zox_pieces::test
