// sample_pixel over the GTK backend under Xvfb: two filled boxes side by side
// in a shown window, sampled through the executor as a script would.
#include "zox_script/handoff/handoff.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/testing/gui_test.h"
#include "platform/appkit/window.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/layout/size_layouts.h"
#include "zox_core/layout/stack_layout.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_reactive/batch.h"
#include "zox_spec/props/container_props.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace pa = platform::appkit;
using zox_script_protocol::Reply;
using zox_script_protocol::Step;

class PixelsOnGtk : public pa::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        zox_core::testing::test_platform();
        kit_ = std::make_unique<zox_toolkit_appkit::AppKit>();
        kit_->set_event_sink([](zox_spec::NodeId node, zox_spec::Event e) {
            zox_core::enqueue_native_event(node, std::move(e));
        });
        pa::Widget *root = pa::flipped_new();
        show_window(root, 400, 300);
        zox_core::install_tree(
            std::make_unique<zox_core::Tree>(*kit_, zox_toolkit_appkit::view_of(root), 400, 300));
        const zox_core::RNode root_node =
            zox_core::with_tree([](zox_core::TreeOps &t) { return t.root_node(); });
        zox_core::RNode row = zox_core::BuildCx(root_node).layout_only(
            std::make_shared<zox_core::layout::StackLayout>(0.0, true, zox_core::layout::CrossAlign::Start),
            {}, false);
        box(row, "left", *zox_geometry::Color::parse("#d02040"));
        box(row, "right", *zox_geometry::Color::parse("#20a060"));
        zox_core::with_tree([](zox_core::TreeOps &t) {
            t.mark_layout_dirty();
            t.layout_if_needed();
        });
        spin_for(300);
    }
    void TearDown() override {
        zox_core::uninstall_tree();
        kit_.reset();
        GuiTest::TearDown();
    }

    // GTK's loop and the core's posters, the test clock following the real one.
    static void spin_for(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            zox_core::testing::test_platform().advance(2);
            zox_core::pump_events();
            zox_reactive::flush_sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // One step, tried again while its answer is retryable, as the hand-off does.
    static Reply run(const std::string &json) {
        auto step = Step::from_text(json);
        EXPECT_TRUE(step) << json;
        Reply reply = zox_script::step(*step);
        for (int i = 0; i < 50 && !reply.ok && reply.retryable; ++i) {
            spin_for(20);
            reply = zox_script::step(*step);
        }
        return reply;
    }

private:
    static void box(zox_core::RNode parent, const std::string &id, zox_geometry::Color color) {
        zox_spec::ContainerProps props;
        props.fill = zox_spec::Paint(color);
        zox_core::RNode node = zox_core::BuildCx(parent).native(
            "zox.container", props, std::make_shared<zox_core::layout::FrameLayout>(120.0, 80.0), {}, false);
        zox_core::with_tree([&](zox_core::TreeOps &t) { t.set_id(node, id); });
    }

    std::unique_ptr<zox_toolkit_appkit::AppKit> kit_;
};

TEST_F(PixelsOnGtk, TheSampledPixelIsComparedWithTheExpectedColour) {
    struct Case {
        const char *id;
        double x, y;
        const char *color;
        int tolerance;
        const char *error; // none: passes
    };
    for (Case c : {
             Case{"left", 0.5, 0.5, "#d02040", 0, nullptr},
             Case{"right", 0.25, 0.75, "#20a060", 0, nullptr},
             Case{"left", 0.5, 0.5, "#d02041", 0, "\"left\" at (0.5, 0.5): #d02040 ≠ #d02041"},
             Case{"left", 0.5, 0.5, "#000000", 64, "\"left\" at (0.5, 0.5): #d02040 ≠ #000000"},
             Case{"right", 0.5, 0.5, "#d02040", 64, "\"right\" at (0.5, 0.5): #20a060 ≠ #d02040"},
             // Not clamped to the element: half a width past the left box is the right one.
             Case{"left", 1.5, 0.5, "#20a060", 0, nullptr},
             Case{"left", 1.5, 0.5, "#d02040", 64, "\"left\" at (1.5, 0.5): #20a060 ≠ #d02040"},
         }) {
        const std::string step = "{\"op\":\"sample_pixel\",\"id\":\"" + std::string(c.id) +
                                 "\",\"x\":" + std::to_string(c.x) + ",\"y\":" + std::to_string(c.y) +
                                 ",\"color\":\"" + c.color +
                                 "\",\"tolerance\":" + std::to_string(c.tolerance) + "}";
        Reply reply = run(step);
        EXPECT_FALSE(reply.data) << step << " was not read: " << reply.data->dump();
        EXPECT_EQ(reply.ok, c.error == nullptr) << step << " " << reply.error.value_or("");
        if (c.error) {
            EXPECT_EQ(reply.error.value_or(""), c.error) << step;
        }
    }
}

} // namespace
