// Window positions and window-manager hints on X11, read back from the X
// server itself: no window manager runs under the test's Xvfb, so a window
// sits exactly where it was put.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/app_menus/app_menus.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/application.h"
#include "platform/appkit/main_queue.h"
#include "platform/appkit/testing/synth.h"
#include "platform/appkit/window.h"
#include "platform/appkit/window_place.h"

#include "zox_part_preferences/native/standard_defaults.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::NativeView;
using zox_spec::WindowCommand;
using zox_spec::WindowOptions;
using zox_spec::WindowPlacement;

// Fixture for tests that open real windows and then ask the X server about them. Each test starts
// with no saved main window frame and a close asker that agrees, and the static helpers turn X and
// GTK queries into plain values to compare.
class WindowPlaceTest : public AppKitTest {
protected:
    void SetUp() override {
        // Set before the base SetUp because GIO picks its default settings backend once, at first
        // use. The memory backend keeps settings inside the process, so the tests neither read nor
        // change the user's own.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        AppKitTest::SetUp();
        app_menus::set_app_name("Zox");
        // Answers every close question with true and no dialog, so a test can request a close and
        // go straight on to what follows it.
        windows::set_close_asker([](zox_spec::NodeId) { return true; });
        auto &defaults = zox_part_preferences::standard_defaults();
        // A frame left under these keys would be picked up by the next main window, and the tests
        // that expect it centred would fail. One test below writes them itself.
        for (const char *key :
             {"zox.main.x", "zox.main.y", "zox.main.width", "zox.main.height", "zox.main.maximized"})
            defaults.remove_object(key);
    }
    void TearDown() override {
        windows::reset();
        app_menus::reset();
        // Work queued while the windows and menus were being torn down runs here, while the
        // application state is still present; it is forgotten on the next line.
        pa::drain_main_loop();
        pa::app_forget();
        AppKitTest::TearDown();
    }

    static WindowOptions options(double width = 320, double height = 200) {
        WindowOptions o;
        o.width = width;
        o.height = height;
        return o;
    }

    // Opens a window through the toolkit, as a program would, then finds the window behind the
    // returned view. Settling before the return lets callers read its geometry at once. Tests give
    // each window open at the same time its own owner number.
    pa::Widget *open(std::uint64_t owner, WindowOptions o, bool auxiliary = false) {
        auto view = toolkit().open_window(owner, o, auxiliary);
        EXPECT_TRUE(view.has_value());
        pa::Widget *window = windows::window_for(widget_of(*view));
        pa::settle(window);
        return window;
    }

    // GTK creates the surface when the window is realized, and before that this is null. A window
    // that is never shown has to be realized by the test before its X window can be queried.
    static GdkSurface *surface(pa::Widget *window) { return gtk_native_get_surface(GTK_NATIVE(window)); }
    static Display *xdisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

    // Where the X server has the window, plus GTK's margin around the box
    // the user sees (its resize border).
    static std::pair<int, int> x_position(pa::Widget *window) {
        int x = 0, y = 0;
        Window child = 0;
        // Xlib buffers requests. XSync sends them and waits until the server has handled them, so
        // a move just issued is counted in the answer.
        XSync(xdisplay(), False);
        // Translating the window's own origin to root coordinates gives its place on the screen
        // however deeply it is nested.
        XTranslateCoordinates(xdisplay(), gdk_x11_surface_get_xid(surface(window)),
                              DefaultRootWindow(xdisplay()), 0, 0, &x, &y, &child);
        double sx = 0, sy = 0;
        // The transform is the distance from the surface's corner to the window widget's corner.
        // With a margin of 10, a surface at (90, 70) is reported as (100, 80).
        gtk_native_get_surface_transform(GTK_NATIVE(window), &sx, &sy);
        return {x + int(sx), y + int(sy)};
    }

    // Names of the atoms in the window's _NET_WM_STATE, in the server's order. A window without
    // the property gives an empty list: the call still succeeds, but with a count of zero.
    static std::vector<std::string> net_state(pa::Widget *window) {
        std::vector<std::string> out;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        GdkDisplay *display = gdk_display_get_default();
        XSync(xdisplay(), False);
        // The length is counted in 32-bit units, so up to 64 atoms are read.
        if (XGetWindowProperty(xdisplay(), gdk_x11_surface_get_xid(surface(window)),
                               gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE"), 0, 64, False,
                               XA_ATOM, &type, &format, &count, &after, &data) == Success &&
            data) {
            // Xlib hands back 32-bit property items as an array of long, even where long is 64
            // bits wide. Atom has that same width, so stepping through the data as Atom is right
            // and stepping by four bytes would not be. The names belong to GDK and are copied into
            // the strings.
            for (unsigned long i = 0; i < count; ++i)
                out.push_back(gdk_x11_get_xatom_name_for_display(display, reinterpret_cast<Atom *>(data)[i]));
            XFree(data);
        }
        return out;
    }

    static bool has(const std::vector<std::string> &list, std::string_view name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    }

    // The first monitor's work area, which the placement tests take as the one their windows open
    // on.
    static pa::WindowBox workarea() {
        std::vector<pa::DisplayMonitor> m = pa::display_monitors();
        EXPECT_FALSE(m.empty());
        return {m[0].work_x, m[0].work_y, m[0].work_width, m[0].work_height};
    }
};

TEST_F(WindowPlaceTest, SecondaryWindowsCascadeFromTheMainWindowAndReportWhereTheyAre) {
    // Every expectation here is an exact position, so the test stops at once where windows cannot
    // be placed.
    ASSERT_TRUE(pa::can_place_windows());
    WindowOptions main_options = options(400, 300);
    main_options.placement = {WindowPlacement::Kind::TopLeft, {100, 80}};
    pa::Widget *main = windows::make_main(main_options);
    pa::app_window_present(main);
    pa::settle(main);
    EXPECT_EQ(x_position(main), (std::pair{100, 80})) << "a top-left placement is where the window opens";

    pa::Widget *first = open(7, options());
    pa::Widget *second = open(8, options());
    // Each step of the cascade is 24 pixels both ways: 100 + 24 = 124 and 80 + 24 = 104, then 148
    // and 128 for the second window.
    EXPECT_EQ(x_position(first), (std::pair{124, 104})) << "down and right of the main window";
    EXPECT_EQ(x_position(second), (std::pair{148, 128}))
        << "on from the first, not from the main window again";

    // The frame tells the outer box's top-left and the content's size.
    NativeView view = view_of(pa::app_window_content(first));
    std::optional<zox_geometry::Rect> frame = toolkit().window_frame(view);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->x, 124);
    EXPECT_EQ(frame->y, 104);
    auto [cw, ch] = pa::app_window_content_size(first);
    EXPECT_EQ(frame->width, cw);
    EXPECT_EQ(frame->height, ch);

    // The frame command moves a shown window.
    toolkit().apply_window(view,
                           WindowCommand{WindowCommand::Frame{zox_geometry::Point{300, 250}, std::nullopt}});
    // The move reaches the server some time after the command returns, so the position is polled,
    // not read once.
    EXPECT_TRUE(spin_until([&] { return x_position(first) == std::pair{300, 250}; }));
    // The earlier frame is a snapshot and has to be asked for again after the move.
    frame = toolkit().window_frame(view);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->x, 300);
    EXPECT_EQ(frame->y, 250);
}

TEST_F(WindowPlaceTest, ACascadeThatWouldLeaveTheWorkAreaStartsAgainAtItsCorner) {
    pa::WindowBox area = workarea();
    WindowOptions main_options = options(300, 200);
    pa::Widget *main = windows::make_main(main_options);
    pa::app_window_present(main);
    pa::settle(main);
    // The main window near the bottom-right: the next window would not fit.
    pa::window_move(main, area.x + area.width - 200, area.y + area.height - 150);
    // Lets the move be taken up before the next window is opened, since that window's place is
    // worked out from the main window's.
    pa::drain_main_loop();
    // One step on from the main window would start 176 pixels from the right edge and 126 from the
    // bottom, too little for a window of 320 by 200.
    pa::Widget *next = open(7, options());
    EXPECT_EQ(x_position(next), (std::pair{area.x, area.y}));
}

TEST_F(WindowPlaceTest, AuxiliaryAndCentredWindowsSitInTheUpperMiddleOfTheWorkArea) {
    pa::WindowBox area = workarea();
    pa::Widget *main = windows::make_main(options(300, 200));
    pa::app_window_present(main);
    pa::settle(main);
    struct Case {
        const char *what;
        bool auxiliary;
        WindowPlacement::Kind kind;
    };
    const Case cases[] = {{"auxiliary", true, WindowPlacement::Kind::Default},
                          {"centred", false, WindowPlacement::Kind::Centered}};
    std::uint64_t owner = 20;
    for (const Case &c : cases) {
        WindowOptions o = options(360, 240);
        o.placement.kind = c.kind;
        pa::Widget *w = open(++owner, o, c.auxiliary);
        // The sums use the measured outer box, not the 360 by 240 asked for, so they hold whatever
        // the title bar adds. In a work area of 1280 by 720 at the origin, an outer box of exactly
        // 360 by 240 would sit at ((1280 - 360) / 2, (720 - 240) / 3) = (460, 160).
        auto [ow, oh] = pa::window_outer_size(w);
        EXPECT_EQ(x_position(w), (std::pair{area.x + (area.width - ow) / 2, area.y + (area.height - oh) / 3}))
            << c.what;
    }
}

TEST_F(WindowPlaceTest, TheMainWindowOpensCentredOrOnTheScreenItsEnvironmentNames) {
    pa::WindowBox area = workarea();
    struct Case {
        const char *screen; // ZOX_WINDOW_SCREEN, or none
        double above;       // share of the free height above the window
    };
    // A usable screen number, even with spaces and a plus sign around it, centres the window
    // fully. A number with no monitor behind it or a negative one counts as no name, and the
    // window goes a third of the way down. With 480 pixels free that is 240 against 160.
    const Case cases[] = {{nullptr, 1.0 / 3.0}, {" +0 ", 0.5}, {"7", 1.0 / 3.0}, {"-1", 1.0 / 3.0}};
    for (const Case &c : cases) {
        if (c.screen)
            setenv("ZOX_WINDOW_SCREEN", c.screen, 1);
        pa::Widget *main = windows::make_main(options(300, 200));
        // The variable is there only while make_main runs, which is when it must be read. Clearing
        // it at once keeps it out of later cases and tests.
        unsetenv("ZOX_WINDOW_SCREEN");
        pa::app_window_present(main);
        pa::settle(main);
        auto [ow, oh] = pa::window_outer_size(main);
        EXPECT_EQ(x_position(main),
                  (std::pair{area.x + (area.width - ow) / 2, area.y + int((area.height - oh) * c.above)}))
            << (c.screen ? c.screen : "no screen named");
        // Placement is decided when the main window is made, so each case needs a new one.
        windows::reset();
    }
}

TEST_F(WindowPlaceTest, TheMainWindowKeepsItsPositionAcrossRunsWhileItIsOnScreen) {
    auto &defaults = zox_part_preferences::standard_defaults();
    (void)defaults.set_object("zox.main.x", std::int64_t(210));
    (void)defaults.set_object("zox.main.y", std::int64_t(170));
    pa::Widget *main = windows::make_main(options(300, 200));
    pa::app_window_present(main);
    pa::settle(main);
    EXPECT_EQ(x_position(main), (std::pair{210, 170}));
    pa::window_move(main, 260, 190); // the user moved it
    // Waits until the server has the new position; closing earlier could save the old one.
    EXPECT_TRUE(spin_until([&] { return x_position(main) == std::pair{260, 190}; }));
    pa::app_window_request_close(main);
    // Runs what the close has queued before the saved values are read.
    pa::drain_main_loop();
    EXPECT_EQ(defaults.integer_for_key("zox.main.x"), 260);
    EXPECT_EQ(defaults.integer_for_key("zox.main.y"), 190);

    // Saved on a monitor no longer there: the size comes back, the position does not.
    pa::WindowBox area = workarea();
    (void)defaults.set_object("zox.main.x", std::int64_t(area.x + area.width + 500));
    pa::Widget *again = windows::make_main(options(300, 200));
    pa::app_window_present(again);
    pa::settle(again);
    // Asks only that the stale x was not used. The saved y is still 190, so x alone puts the
    // position off the screen.
    EXPECT_NE(x_position(again).first, area.x + area.width + 500);
}

TEST_F(WindowPlaceTest, WindowManagerHintsReachTheXWindow) {
    WindowOptions o = options();
    o.hidden = true;
    auto hidden_view = toolkit().open_window(7, o, false);
    ASSERT_TRUE(hidden_view);
    pa::Widget *hidden = windows::window_for(widget_of(*hidden_view));
    // Realizing creates the X window without mapping it, which gives the hints something to be
    // written on while the window stays hidden.
    gtk_widget_realize(hidden);
    toolkit().apply_window(*hidden_view,
                           WindowCommand{WindowCommand::Level{zox_spec::WindowLevel::AlwaysOnTop}});
    toolkit().apply_window(*hidden_view, WindowCommand{WindowCommand::OnAllWorkspaces{true}});
    // Before a window is mapped, a client writes its state property itself. Afterwards it has to
    // ask the window manager, and none runs here, so the level is tested on a hidden window.
    EXPECT_TRUE(has(net_state(hidden), "_NET_WM_STATE_ABOVE"));
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    XSync(xdisplay(), False);
    ASSERT_EQ(XGetWindowProperty(
                  xdisplay(), gdk_x11_surface_get_xid(surface(hidden)),
                  gdk_x11_get_xatom_by_name_for_display(gdk_display_get_default(), "_NET_WM_DESKTOP"), 0, 1,
                  False, XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 1u);
    // The item arrives in a long, which on 64-bit systems may hold more than the 32 bits that
    // count, so it is cut to 32 bits before comparing.
    EXPECT_EQ(std::uint32_t(*reinterpret_cast<long *>(data)), 0xFFFFFFFFu) << "every desktop";
    XFree(data);
    toolkit().apply_window(*hidden_view, WindowCommand{WindowCommand::Level{zox_spec::WindowLevel::Normal}});
    EXPECT_FALSE(has(net_state(hidden), "_NET_WM_STATE_ABOVE"));

    // Kept out of the task list from the moment it is mapped.
    o.hidden = false;
    auto view = toolkit().open_window(8, o, false);
    ASSERT_TRUE(view);
    pa::Widget *shown = windows::window_for(widget_of(*view));
    // Taken off the screen first so that the hint is set on an unmapped window and is in place
    // when it is mapped again.
    pa::app_window_set_shown(shown, false);
    toolkit().apply_window(*view, WindowCommand{WindowCommand::SkipTaskbar{true}});
    pa::app_window_set_shown(shown, true);
    pa::settle(shown);
    EXPECT_TRUE(has(net_state(shown), "_NET_WM_STATE_SKIP_TASKBAR"));

    // Fetches the hints afresh on each call, because the answer changes as focus moves. A window
    // with no hints gives null and counts as not urgent.
    auto urgent = [&] {
        XSync(xdisplay(), False);
        XWMHints *hints = XGetWMHints(xdisplay(), gdk_x11_surface_get_xid(surface(shown)));
        bool on = hints && (hints->flags & XUrgencyHint);
        if (hints)
            XFree(hints);
        return on;
    };
    // Attention for a window the user is not at is the urgency hint; it
    // goes once the user comes to the window.
    pa::testing::Synth synth(window); // the keyboard to another window
    // The request below sets the hint only on a window that is not active, so the test cannot go
    // on until focus has really left.
    ASSERT_TRUE(spin_until([&] { return !gtk_window_is_active(GTK_WINDOW(shown)); }));
    toolkit().apply_window(*view,
                           WindowCommand{WindowCommand::RequestAttention{zox_spec::Attention::Critical}});
    EXPECT_TRUE(urgent());
    // Moves the keyboard back to the window. The hint is cleared in response to the focus change,
    // hence the wait.
    pa::testing::Synth back(shown);
    EXPECT_TRUE(spin_until([&] { return !urgent(); }));
    // At the window already: nothing to ask for.
    toolkit().apply_window(
        *view, WindowCommand{WindowCommand::RequestAttention{zox_spec::Attention::Informational}});
    EXPECT_FALSE(urgent());
}

TEST_F(WindowPlaceTest, ChromeStylesFrameTheContent) {
    // Where the menu bar and content start in the window, and whether a title bar shows.
    auto content_top = [](pa::Widget *w) {
        // Maps the overlay's top-left corner into window coordinates, so y is the height of
        // whatever lies above the content.
        graphene_point_t at{};
        EXPECT_TRUE(gtk_widget_compute_point(pa::app_window_overlay(w), w, graphene_point_zero(), &at));
        return int(at.y);
    };
    // Looks among the window's direct children first, where an ordinary title bar sits, then among
    // the overlay's. Null means neither holds a header bar; a bar that is found may still be
    // unmapped, so callers check that separately.
    auto header_of = [](pa::Widget *w) -> GtkWidget * {
        for (GtkWidget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
            if (GTK_IS_HEADER_BAR(c))
                return c;
        // An overlay title bar lives over the content.
        GtkWidget *overlay = pa::app_window_overlay(w);
        for (GtkWidget *c = gtk_widget_get_first_child(overlay); c; c = gtk_widget_get_next_sibling(c))
            if (GTK_IS_HEADER_BAR(c))
                return c;
        return nullptr;
    };
    WindowOptions o = options();
    pa::Widget *standard = open(7, o);
    GtkWidget *bar = header_of(standard);
    ASSERT_NE(bar, nullptr);
    int bar_height = gtk_widget_get_height(bar);
    // Guards the next check, which would also hold with a bar that was never laid out and a height
    // of 0.
    EXPECT_GT(bar_height, 10);
    EXPECT_EQ(content_top(standard), bar_height) << "the content below the title bar";
    EXPECT_EQ(pa::app_window_title_bar_inset(standard), 0);

    o.chrome = zox_spec::WindowChrome::Frameless;
    pa::Widget *frameless = open(8, o);
    EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(frameless)));
    GtkWidget *none = header_of(frameless);
    EXPECT_TRUE(!none || !gtk_widget_get_mapped(none)) << "no title bar";
    EXPECT_EQ(content_top(frameless), 0);

    o.chrome = zox_spec::WindowChrome::FullSizeContent;
    pa::Widget *overlay = open(9, o);
    GtkWidget *over = header_of(overlay);
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(gtk_widget_get_mapped(over)) << "its buttons still show";
    EXPECT_EQ(content_top(overlay), 0) << "the content reaches under the title bar";
    // The inset tells the content how much of its top the bar covers. A standard window has its
    // content a bar's height down and an inset of 0; here it is the other way round.
    EXPECT_EQ(pa::app_window_title_bar_inset(overlay), gtk_widget_get_height(over));
    EXPECT_GT(pa::app_window_title_bar_inset(overlay), 10);

    // A transparent backdrop leaves the pixels of an empty content clear.
    o.chrome = zox_spec::WindowChrome::Frameless;
    o.backdrop = zox_spec::WindowBackdrop::Transparent;
    pa::Widget *clear = open(10, o);
    std::optional<pa::Pixels> seen = pa::render(clear);
    ASSERT_TRUE(seen);
    // Samples the middle, away from any edge. Nothing has been put in the content, so any alpha
    // here would come from the window's own background.
    EXPECT_EQ(seen->at(seen->width / 2, seen->height / 2).alpha, 0.0f);
    // The counterpart: the earlier frameless window differs only in its backdrop, so a solid pixel
    // there shows that the clear one is due to the backdrop and not to how the window is rendered.
    std::optional<pa::Pixels> opaque = pa::render(frameless);
    ASSERT_TRUE(opaque);
    EXPECT_GT(opaque->at(opaque->width / 2, opaque->height / 2).alpha, 0.9f);
}

TEST_F(WindowPlaceTest, MinimizeAndMaximizeButtonsFollowTheirFlags) {
    pa::Widget *w = open(7, options());
    NativeView view = view_of(pa::app_window_content(w));
    // Reads the layout set on the header bar itself. Null means none is set and the bar follows
    // the desktop's setting.
    auto layout = [&]() -> std::string {
        for (GtkWidget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
            if (GTK_IS_HEADER_BAR(c)) {
                const char *l = gtk_header_bar_get_decoration_layout(GTK_HEADER_BAR(c));
                return l ? l : "(desktop's)";
            }
        return "(no header bar)";
    };
    // Fixes the desktop's layout to a known value, because the bar's own layout is that one with
    // buttons taken out.
    g_object_set(gtk_widget_get_settings(w), "gtk-decoration-layout", "menu:minimize,maximize,close",
                 nullptr);
    toolkit().apply_window(view, WindowCommand{WindowCommand::Minimizable{false}});
    EXPECT_EQ(layout(), "menu:maximize,close");
    toolkit().apply_window(view, WindowCommand{WindowCommand::Maximizable{false}});
    // Both flags are now off. The first is remembered, so minimize does not come back when
    // maximize goes.
    EXPECT_EQ(layout(), "menu:close");
    toolkit().apply_window(view, WindowCommand{WindowCommand::Minimizable{true}});
    toolkit().apply_window(view, WindowCommand{WindowCommand::Maximizable{true}});
    // With both buttons allowed again the bar's own layout is dropped, not set to a full copy, so
    // later changes to the desktop's setting still apply.
    EXPECT_EQ(layout(), "(desktop's)");
}

// Checks the string work alone, with no window or fixture.
TEST(DecorationLayout, TakesAwayOnlyTheButtonsAskedFor) {
    struct Case {
        const char *layout;
        // True keeps the button and false takes it out.
        bool minimize, maximize;
        const char *expected;
    };
    // Buttons before the colon go on the left and the rest on the right, so the colon must survive
    // an emptied side: "minimize:close" becomes ":close", while a bare "close" would move that
    // button to the left. Order is kept, and a layout with neither button comes back unchanged.
    const Case cases[] = {
        {"menu:minimize,maximize,close", false, true, "menu:maximize,close"},
        {"menu:minimize,maximize,close", true, false, "menu:minimize,close"},
        {"menu:minimize,maximize,close", false, false, "menu:close"},
        {"close,minimize,maximize:icon", false, false, "close:icon"},
        {"minimize:close", false, true, ":close"},
        {"menu:close", false, false, "menu:close"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pa::decoration_layout_without(c.layout, c.minimize, c.maximize), c.expected) << c.layout;
}

} // namespace
} // namespace zox_toolkit_appkit::testing
