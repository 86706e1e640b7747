// Split views and inspectors over real widgets: the divider's first placement,
// the minimum pane size, user moves reported as fractions, panes by flag.
#include "appkit_fixture.h"
#include "nav_wait.h"

#include "zox_toolkit_appkit/split/split.h"

#include "platform/appkit/panes.h"

#include "zox_spec/props/split_props.h"

#include <cmath>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Event;
using zox_spec::SplitAxis;
using zox_spec::SplitProps;

// Works on splits and inspectors added straight to the toolkit, without the core. What the divider
// reports is read from the recorded events, and positions are read from the GTK widget.
class SplitViewTest : public AppKitTest {
protected:
    pa::Widget *paned(zox_spec::NativeView v) { return split::paned_of(widget_of(v)); }
    // Gathers the value of each ValueChanging event from any node, in order of arrival.
    std::vector<double> reported() const {
        std::vector<double> out;
        for (const auto &[node, e] : events)
            if (const auto *c = e.get_if<Event::ValueChanging>())
                out.push_back(c->value);
        return out;
    }
    // The length the two panes share. An extent of 401 with a 1-point divider leaves 400, and
    // fractions refer to that length.
    int usable(pa::Widget *p) { return pa::paned_extent(p) - pa::paned_divider(p); }
};

TEST_F(SplitViewTest, FractionsBeyondTheRangePlaceAtTheEnds) {
    struct Case {
        double fraction;
        bool at_end;
    } cases[] = {{1.5, true}, {-1, false}};
    for (const Case &c : cases) {
        zox_spec::NativeView v =
            add("zox.split", SplitProps{SplitAxis::SideBySide, c.fraction, 0}, {0, 0, 401, 200});
        pa::Widget *p = paned(v);
        ASSERT_TRUE(run_until([&] { return pa::paned_extent(p) == 401; }));
        // The extent can be right before the divider has been placed, so the loop runs a little
        // longer. That also gives an unwanted report time to arrive.
        run_for(50);
        // 1.5 is held to 1, putting the divider at the full usable length, and -1 is held to 0.
        // The stored fraction is the limited one, not the one passed in.
        EXPECT_EQ(pa::paned_position(p), c.at_end ? usable(p) : 0) << c.fraction;
        EXPECT_EQ(split::fraction(widget_of(v)), c.at_end ? 1.0 : 0.0);
        toolkit().release(v);
    }
    // The backend's own placement reports nothing.
    EXPECT_TRUE(reported().empty());
}

TEST_F(SplitViewTest, TheDividerStopsTheMinimumFromEitherEnd) {
    zox_spec::NativeView v = add("zox.split", std::any(), {0, 0, 401, 200}); // no props: a minimum of 80
    pa::Widget *p = paned(v);
    ASSERT_TRUE(run_until([&] { return pa::paned_extent(p) == 401; }));
    run_for(50);
    EXPECT_EQ(pa::paned_position(p), std::lround(usable(p) * 0.5));
    // The user drags to either end: GTK keeps 80 points on each side.
    pa::paned_set_position(p, 0);
    run_for(50);
    EXPECT_EQ(pa::paned_position(p), 80);
    pa::paned_set_position(p, 400);
    run_for(50);
    EXPECT_EQ(pa::paned_position(p), usable(p) - 80);
    std::vector<double> r = reported();
    // Two moves give two reports, so the initial placement at one half added none. With 400 usable
    // they are 80 / 400 = 0.2 and 320 / 400 = 0.8: the stopped positions, not the requested 0 and
    // 400.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_DOUBLE_EQ(r[0], 80.0 / usable(p));
    EXPECT_DOUBLE_EQ(r[1], double(usable(p) - 80) / usable(p));
}

TEST_F(SplitViewTest, PatchesMoveTheDividerWithoutReporting) {
    zox_spec::NativeView v = add("zox.split", SplitProps{SplitAxis::SideBySide, 0.5, 0}, {0, 0, 401, 200});
    pa::Widget *p = paned(v);
    ASSERT_TRUE(run_until([&] { return pa::paned_extent(p) == 401; }));
    run_for(50);
    patch(v, "zox.split", zox_spec::SplitPatch{zox_spec::SplitPatch::Share{0.25}});
    run_for(50);
    EXPECT_EQ(pa::paned_position(p), std::lround(usable(p) * 0.25));
    patch(v, "zox.split", zox_spec::SplitPatch{zox_spec::SplitPatch::Axis{SplitAxis::Stacked}});
    // After the axis change the extent is the height, 200 instead of 401. The fraction of 0.25
    // survives and is applied to the new length.
    ASSERT_TRUE(run_until([&] { return !pa::paned_side_by_side(p) && pa::paned_extent(p) == 200; }));
    run_for(50);
    EXPECT_EQ(pa::paned_position(p), std::lround(usable(p) * 0.25));
    EXPECT_TRUE(reported().empty());
}

TEST_F(SplitViewTest, PanesGoToTheSideTheirFlagNamesAndReportTheirSize) {
    zox_spec::NativeView v = add("zox.split", SplitProps{SplitAxis::SideBySide, 0.5, 0}, {0, 0, 401, 200});
    // The panes are inserted in the opposite order to their flags: the one flagged 1 goes in
    // first, at index 0. It must still land at the end, which shows that the flag decides and not
    // the index.
    zox_spec::NativeView second =
        toolkit().realize("zox.split_pane", zox_spec::SplitPaneProps{1}, zox_spec::NodeId{7});
    zox_spec::NativeView first =
        toolkit().realize("zox.split_pane", zox_spec::SplitPaneProps{0}, zox_spec::NodeId{8});
    toolkit().insert(v, second, 0);
    toolkit().insert(v, first, 1);
    pa::Widget *p = paned(v);
    EXPECT_EQ(pa::parent_of(widget_of(second)), pa::paned_end(p));
    EXPECT_EQ(pa::parent_of(widget_of(first)), pa::paned_start(p));
    // The layout engine never places a pane.
    toolkit().set_frame(first, {5, 5, 10, 10}, std::nullopt);
    ASSERT_TRUE(run_until([&] {
        // Node 7 is the second pane. Its height must reach 200, the full height of the split,
        // since side-by-side panes divide only the width.
        for (const auto &[node, e] : events)
            if (node == zox_spec::NodeId{7} && e.is<Event::Resized>() &&
                e.get_if<Event::Resized>()->size.height == 200)
                return true;
        return false;
    }));
    // Still the split's height, not the 10 passed to set_frame.
    EXPECT_EQ(pa::height(widget_of(first)), 200);
    toolkit().release(first);
    toolkit().release(second);
}

TEST_F(SplitViewTest, AnInspectorPanelShowsAtItsWidthOnTheNamedSide) {
    for (bool leading : {false, true}) {
        zox_spec::NativeView v =
            add("zox.inspector", zox_spec::InspectorProps{120, false, leading, false}, {0, 0, 400, 200});
        zox_spec::NativeView panel =
            toolkit().realize("zox.inspector_pane", zox_spec::InspectorPaneProps{1}, zox_spec::NodeId{9});
        zox_spec::NativeView main =
            toolkit().realize("zox.inspector_pane", zox_spec::InspectorPaneProps{0}, zox_spec::NodeId{10});
        toolkit().insert(v, panel, 0);
        toolkit().insert(v, main, 1);
        run_for(50);
        // While the panel is hidden it takes no room, and the main pane has the full 400.
        EXPECT_EQ(pa::width(widget_of(main)), 400);
        EXPECT_FALSE(pa::side_panel_shown(widget_of(v)));
        patch(v, "zox.inspector", zox_spec::InspectorPatch{true});
        ASSERT_TRUE(run_until([&] { return pa::width(widget_of(panel)) == 120; })) << leading;
        // The panel pushes the main pane aside rather than covering it: 400 - 120 = 280.
        EXPECT_EQ(pa::width(widget_of(main)), 280);
        auto at = pa::bounds_in(widget_of(panel), widget_of(v));
        ASSERT_TRUE(at);
        // A leading panel starts at the left edge; a trailing one starts where the main pane ends,
        // at 280.
        EXPECT_EQ(at->x, leading ? 0 : 280) << leading;
        // The panes go before the inspector that holds them.
        toolkit().release(main);
        toolkit().release(panel);
        toolkit().release(v);
    }
}

TEST_F(SplitViewTest, LengthsBeyondPixelsAreKeptWithinThem) {
    // A length from an application's props never reaches GTK as a NaN or beyond int's range.
    zox_spec::NativeView v =
        toolkit().realize("zox.split", SplitProps{SplitAxis::SideBySide, 0.5, 1e12}, zox_spec::NodeId{3});
    // The minimum is measured, not allocated, so no frame or main loop run is needed. 1e12 is held
    // to 1000000, well inside int.
    EXPECT_EQ(pa::measure_width(pa::paned_start(paned(v))).minimum, 1000000);
    zox_spec::NativeView i = toolkit().realize(
        "zox.inspector", zox_spec::InspectorProps{NAN, true, false, false}, zox_spec::NodeId{4});
    // NaN compares false with everything, so an ordinary range check could let it through; here it
    // must end up as 0.
    EXPECT_EQ(pa::measure_width(pa::side_panel_revealer(widget_of(i))).minimum, 0);
    toolkit().release(v);
    toolkit().release(i);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
