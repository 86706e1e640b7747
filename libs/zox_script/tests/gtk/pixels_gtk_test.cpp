// sample_pixel over the GTK backend under Xvfb: two filled boxes side by side
// in a shown window, sampled through the executor as a script would.
#include "steps_on_gtk.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/layout/size_layouts.h"
#include "zox_core/layout/stack_layout.h"
#include "zox_core/tree/tree_access.h"
#include "zox_spec/props/container_props.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace {

namespace pa = platform::appkit;
using zox_script_protocol::Reply;
using zox_script_protocol::Step;

// Checks the colour sampled at a point that is named by an element's id and by fractions of that
// element's size. The fixture puts a red and a green box next to each other without a gap, and the
// test sends each case as JSON text through run, then compares the reply's success and its exact
// message.
class PixelsOnGtk : public zox_script::testing::StepsOnGtk {
protected:
    void SetUp() override {
        StepsOnGtk::SetUp();
        show_tree(400, 300);
        zox_core::RNode row = zox_core::BuildCx(root_node())
                                  .layout_only(std::make_shared<zox_core::layout::StackLayout>(
                                                   0.0, true, zox_core::layout::CrossAlign::Start),
                                               {}, false);
        box(row, "left", *zox_geometry::Color::parse("#d02040"));
        box(row, "right", *zox_geometry::Color::parse("#20a060"));
        relayout(300);
    }

private:
    static void box(zox_core::RNode parent, const std::string &id, zox_geometry::Color color) {
        zox_spec::ContainerProps props;
        props.fill = zox_spec::Paint(color);
        // The fixed 120 by 80 makes the fractions easy to trace: x 1.5 from the left box is 180,
        // which is 60 into the right box, its middle.
        zox_core::RNode node = zox_core::BuildCx(parent).native(
            "zox.container", props, std::make_shared<zox_core::layout::FrameLayout>(120.0, 80.0), {}, false);
        zox_core::with_tree([&](zox_core::TreeOps &t) { t.set_id(node, id); });
    }
};

TEST_F(PixelsOnGtk, TheSampledPixelIsComparedWithTheExpectedColour) {
    struct Case {
        const char *id;
        double x, y;
        const char *color;
        // 0 asks for the exact colour, so a blue of 41 against 40 fails. 64 still refuses black
        // for the left box, whose red alone is 208 away.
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
        // to_string writes 0.5 as 0.500000, while the expected messages show the short form. Ids
        // and colours go in unescaped, so they must hold no quotes or backslashes.
        const std::string step = "{\"op\":\"sample_pixel\",\"id\":\"" + std::string(c.id) +
                                 "\",\"x\":" + std::to_string(c.x) + ",\"y\":" + std::to_string(c.y) +
                                 ",\"color\":\"" + c.color +
                                 "\",\"tolerance\":" + std::to_string(c.tolerance) + "}";
        Reply reply = run(step);
        // The message is evaluated only when the expectation fails, which is just when data is
        // there to dereference.
        EXPECT_FALSE(reply.data) << step << " was not read: " << reply.data->dump();
        EXPECT_EQ(reply.ok, c.error == nullptr) << step << " " << reply.error.value_or("");
        if (c.error) {
            EXPECT_EQ(reply.error.value_or(""), c.error) << step;
        }
    }
}

} // namespace
