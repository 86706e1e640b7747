// The core's native split over the real backend: the panes report the sizes
// GTK gives them, and the core lays each pane's content out at that size.
#include "appkit_fixture.h"
#include "nav_wait.h"

#include "zox_toolkit_appkit/split/split.h"

#include "platform/appkit/panes.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/layout/shared_cell.h"
#include "zox_core/layout/split_layouts.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/container_props.h"
#include "zox_spec/props/split_props.h"

#include <cmath>

namespace zox_toolkit_appkit::testing {
namespace {

using namespace zox_core;

// Mounts a core tree on the fixture's root view at 600 by 400 and feeds native events into the
// core, so a pane's Resized event can drive the core's layout.
class SplitCoreTest : public AppKitTest {
protected:
    void SetUp() override {
        AppKitTest::SetUp();
        toolkit().set_event_sink([](zox_spec::NodeId node, zox_spec::Event event) {
            enqueue_native_event(node, std::move(event));
        });
        auto tree = std::make_unique<Tree>(toolkit(), view_of(root), 600, 400);
        // Read before the tree is moved into install_tree, after which the local pointer is empty.
        root_node = tree->root_node();
        install_tree(std::move(tree));
    }
    void TearDown() override {
        // Goes first because the tree was built on the toolkit and the root view, which belong to
        // the base fixture.
        prepare_remount();
        AppKitTest::TearDown();
    }
    pa::Widget *view(RNode n) {
        return with_tree([&](TreeOps &t) { return widget_of(*t.node_handle_any(n)); });
    }
    RNode root_node;
};

TEST_F(SplitCoreTest, PaneContentTakesThePaneSize) {
    // Shared by the split's layout and the pane handlers: a handler writes the size GTK gave, and
    // the layout takes it from the same cell.
    auto sizes = layout::make_shared_cell<std::map<RNode, layout::Size>>();
    auto vertical = layout::make_shared_cell<bool>(false);
    auto fraction = layout::make_shared_cell<double>(0.25);
    BuildCx cx(root_node);
    RNode split = cx.native("zox.split", zox_spec::SplitProps{zox_spec::SplitAxis::SideBySide, 0.25, 0},
                            std::make_shared<layout::SplitLayout>(sizes, vertical, fraction), {}, false);
    std::vector<RNode> contents;
    for (std::uint8_t i = 0; i < 2; ++i) {
        RNode pane = BuildCx(split).native("zox.split_pane", zox_spec::SplitPaneProps{i},
                                           layout::PassThrough::shared(), {}, false);
        // The captures are by value because the handler runs long after this loop iteration has
        // ended; the copied cell still refers to the shared map.
        BuildCx(pane).on(pane, [pane, sizes](const zox_spec::Event &e) {
            const auto *r = e.get_if<zox_spec::Event::Resized>();
            if (!r)
                return;
            // The size is stored before the layout pass is requested, so that pass already works
            // with the new value.
            sizes->with_mut([&](std::map<RNode, layout::Size> &m) { m[pane] = r->size; });
            with_tree([&](TreeOps &t) {
                t.mark_needs_measure(pane);
                t.mark_layout_dirty();
                t.layout_if_needed();
            });
        });
        contents.push_back(BuildCx(pane).native("zox.container", zox_spec::ContainerProps{},
                                                layout::FillLayout::shared(), {}, false));
    }
    with_tree([](TreeOps &t) {
        t.mark_layout_dirty();
        t.layout_if_needed();
    });
    pa::Widget *paned = split::paned_of(view(split));
    ASSERT_NE(paned, nullptr);
    int usable = 0;
    ASSERT_TRUE(run_until([&] {
        // Holds once both contents match their panes and together fill the extent less the
        // divider. Usable is refreshed on each try, since it is not positive before GTK has
        // allocated the widget.
        usable = pa::paned_extent(paned) - pa::paned_divider(paned);
        return usable > 0 && pa::width(view(contents[0])) == pa::paned_position(paned) &&
               pa::width(view(contents[1])) == usable - pa::paned_position(paned);
    })) << pa::width(view(contents[0]))
        << " " << pa::width(view(contents[1]));
    // GTK positions are whole pixels, so the fraction is rounded: a usable length of 599 would
    // give 149.75 and so 150.
    EXPECT_EQ(pa::paned_position(paned), std::lround(usable * 0.25));
    EXPECT_EQ(pa::height(view(contents[0])), pa::height(paned));
}

} // namespace
} // namespace zox_toolkit_appkit::testing
