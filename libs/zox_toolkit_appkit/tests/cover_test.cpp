// Overlay covers on GTK: what lies beneath is hidden, takes neither the focus
// nor the pointer, and Escape inside the cover asks to go back.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/color/color.h"
#include "zox_toolkit_appkit/views/container.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/testing/synth.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"

#include <gtk/gtk.h>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::NativeView;
using zox_spec::NodeId;

class CoverTest : public AppKitTest {
protected:
    NativeView realize_in(pa::Widget *parent, std::string_view kind, std::any props, zox_geometry::Rect frame,
                          std::size_t index = 0) {
        NativeView v = toolkit().realize(kind, std::move(props), NodeId{++next_node});
        toolkit().insert(view_of(parent), v, index);
        toolkit().set_frame(v, frame, std::nullopt);
        return v;
    }
    static zox_spec::ButtonProps button(std::string title) {
        zox_spec::ButtonProps p;
        p.title = std::move(title);
        return p;
    }
    void present(NativeView cover, bool shown) {
        if (shown)
            toolkit().update(cover, "zox.cover",
                             std::any(zox_spec::CoverPatch{zox_spec::CoverPatch::Presentation{}}),
                             std::nullopt);
        else
            toolkit().update(cover, "zox.cover",
                             std::any(zox_spec::CoverPatch{zox_spec::CoverPatch::Closing{}}), std::nullopt);
    }
    pa::Widget *focus() const { return gtk_window_get_focus(GTK_WINDOW(window)); }
    static bool within(pa::Widget *w, pa::Widget *ancestor) {
        return w && (w == ancestor || gtk_widget_is_ancestor(w, ancestor));
    }
    std::size_t backs() const {
        std::size_t n = 0;
        for (const auto &[node, e] : events)
            n += e.is<zox_spec::Event::Back>() ? 1 : 0;
        return n;
    }
};

TEST_F(CoverTest, AnOverlayHidesThePageTakesTheFocusAndClosesByEscape) {
    NativeView below = realize_in(root, "zox.button", button("Beneath"), {20, 20, 120, 40});
    NativeView cover = realize_in(root, "zox.cover", zox_spec::CoverProps{}, {0, 0, 600, 400}, 1);
    NativeView inside = realize_in(widget_of(cover), "zox.button", button("Inside"), {20, 200, 120, 40});
    pa::settle(widget_of(below));
    pa::testing::Synth synth(window);
    pa::Widget *beneath = widget_of(below), *layer = widget_of(cover);
    gtk_widget_grab_focus(beneath);
    ASSERT_TRUE(spin_until([&] { return focus() == beneath; }));

    present(cover, true);
    pa::settle(layer);
    EXPECT_TRUE(spin_until([&] { return within(focus(), layer); })) << "the cover took no focus";

    // Opaque: the page's button is not to be seen anywhere under the cover.
    zox_geometry::Color bg = color::system_rgba(zox_spec::SystemColor::Background, toolkit().dark_mode());
    auto shot = pa::render(window);
    ASSERT_TRUE(shot);
    int differing = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 20; x < 140; ++x) {
            pa::Rgba c = shot->at(x, y);
            if (std::abs(c.red - bg.r) > 0.02 || std::abs(c.green - bg.g) > 0.02 ||
                std::abs(c.blue - bg.b) > 0.02)
                ++differing;
        }
    EXPECT_EQ(differing, 0) << "pixels of the page show through the cover";
    // The window's background follows the appearance while the cover shows.
    toolkit().set_appearance(zox_spec::Appearance::Dark);
    EXPECT_EQ(pa::flipped_surface(layer)->fill,
              views::rgba(color::system_rgba(zox_spec::SystemColor::Background, true)));
    toolkit().set_appearance(zox_spec::Appearance::System);
    EXPECT_EQ(pa::flipped_surface(layer)->fill,
              views::rgba(color::system_rgba(zox_spec::SystemColor::Background, toolkit().dark_mode())));

    // Neither Tab nor the pointer reaches the page.
    for (int i = 0; i < 4; ++i) {
        synth.tap("Tab");
        EXPECT_NE(focus(), beneath) << "Tab " << i + 1 << " reached the page";
    }
    EXPECT_FALSE(within(gtk_widget_pick(window, 60, 40, GTK_PICK_DEFAULT), beneath))
        << "the page takes clicks";

    synth.tap("Escape");
    EXPECT_TRUE(spin_until([&] { return backs() == 1; }))
        << "Escape asked " << backs() << " times to go back";

    present(cover, false);
    pa::drain_main_loop();
    EXPECT_TRUE(gtk_widget_get_can_focus(beneath));
    EXPECT_TRUE(within(gtk_widget_pick(window, 60, 40, GTK_PICK_DEFAULT), beneath));
    gtk_widget_grab_focus(beneath);
    EXPECT_EQ(focus(), beneath) << "the page stays out of reach after the cover closed";
    toolkit().release(inside);
    toolkit().release(cover);
    toolkit().release(below);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
