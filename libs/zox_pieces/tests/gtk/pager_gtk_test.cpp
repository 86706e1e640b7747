// The composed pager on the GTK backend, turned by the user's keys, clicks,
// drags and sideways wheel through the X server, in a shown window under Xvfb.
#include "zox_pieces/pager/pager.h"

#include "zox_toolkit_appkit/testing/core_on_gtk.h"

#include "platform/appkit/testing/synth.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/build/piece.h"
#include "zox_core/layout/size_layouts.h"
#include "zox_core/tree/tree_access.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"
#include "zox_spec/props/node_props.h"
#include "zox_spec/support/cap.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace {

namespace pa = platform::appkit;
using zox_core::RNode;
using zox_spec::PagerState;

// A page with one label as its content, so the text GTK shows tells which page is up.
struct Page {
    std::string text;
    RNode build(zox_core::BuildCx cx) && {
        return cx.leaf("zox.label", zox_spec::LabelProps{std::move(text), {}, {}, {}, {}});
    }
};

// Holds the pager's state signal and the scope it is built in. make() builds the pager into a
// shown window; the tests then compare the signal with what GTK has mapped.
class PagerOnGtk : public zox_toolkit_appkit::testing::CoreOnGtk {
protected:
    void SetUp() override {
        CoreOnGtk::SetUp();
        // The window is larger than the pager's 400 by 300 frame and has to be shown before input
        // through the X server can reach it.
        show_tree(500, 360);
    }
    void TearDown() override {
        // Ends the pager's reactive work while the GTK side still exists; the base class takes
        // that down next.
        scope_.dispose();
        CoreOnGtk::TearDown();
    }

    // Three pages whose select action is the application's: it shows the page.
    RNode make() {
        const RNode root = root_node();
        RNode node;
        // What the build creates belongs to scope_, so the dispose() in TearDown ends it.
        scope_.enter([&] {
            RNode frame = zox_core::BuildCx(root).layout_only(
                std::make_shared<zox_core::layout::FrameLayout>(400.0, 300.0), {}, false);
            std::vector<zox_pieces::pager::Pager::PageFn> pages;
            // A page is given as a function that makes a fresh piece per call. It captures only
            // the pointer, which is fine because string literals live as long as the program.
            for (const char *text : {"first", "second", "third"})
                pages.emplace_back([text] { return zox_core::AnyPiece(Page{text}); });
            // A local copy lets the select action capture the signal by value instead of through
            // the fixture. The copy and state_ share one value, so a write through it is what the
            // test reads back.
            auto state = state_;
            node = zox_core::build_piece(
                zox_pieces::pager::Pager(
                    std::move(pages), state_,
                    std::make_shared<const std::function<void(std::uint64_t)>>([state](std::uint64_t key) {
                        // Changes the current key and writes the rest of the state back as it was.
                        // The untracked read keeps the action from subscribing to the signal it
                        // writes.
                        PagerState s = state.get_untracked();
                        s.current = key;
                        state.set(s);
                    }),
                    zox_reactive::Signal<bool>(false)),
                zox_core::BuildCx(frame));
        });
        // Gives the pages and dots their frames before a test aims clicks at them.
        relayout(300);
        return node;
    }

    static std::vector<RNode> children(RNode node) {
        return zox_core::with_tree([&](zox_core::TreeOps &t) { return t.children_of(node); });
    }
    // The texts of the pages GTK shows.
    std::vector<std::string> shown(RNode node) {
        std::vector<std::string> out;
        std::vector<RNode> pages = children(node);
        // The pager's last child is the row of dots, not a page. The remaining children are in
        // page order, so an index picks its text below.
        pages.pop_back(); // the dots
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // A page is a column; its label is what GTK shows or hides.
            pa::Widget *w = widget_of(pages[i]);
            if (!w && !children(pages[i]).empty())
                w = widget_of(children(pages[i])[0]);
            // Being marked visible does not mean being on screen; a hidden page has to fail at
            // least one of the two checks.
            if (w && gtk_widget_is_visible(GTK_WIDGET(w)) && gtk_widget_get_mapped(GTK_WIDGET(w)))
                out.push_back(std::vector<std::string>{"first", "second", "third"}[i]);
        }
        return out;
    }
    std::string current_text() const {
        std::uint64_t key = state_.get_untracked().current;
        // An unknown key becomes "?", which matches no page text and so fails the comparison with
        // what is shown.
        return key == 10 ? "first" : key == 20 ? "second" : key == 30 ? "third" : "?";
    }

    // The pages are keyed 10, 20 and 30 rather than by index, so mixing up a key with a position
    // would show. Members are destroyed in reverse order, so the scope goes before this signal.
    zox_reactive::Signal<PagerState> state_{PagerState{{10, 20, 30}, 10, 1}};
    zox_reactive::Scope scope_ = zox_reactive::Scope::child();
};

// One pager goes through all the cases in turn, and each starts on the page the one before left.
// Reordering or removing a case changes what the later ones expect.
TEST_F(PagerOnGtk, TheUsersKeysClicksDragsAndWheelTurnThePage) {
    // The steps below rely on the composed form, where the dots are child nodes with widgets of
    // their own.
    ASSERT_EQ(zox_pieces::pager::support(), zox_spec::Support::Composed);
    RNode node = make();
    pa::Widget *pager = widget_of(node);
    ASSERT_NE(pager, nullptr);
    std::vector<RNode> dots = children(children(node).back());
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(shown(node), std::vector<std::string>{"first"});

    pa::testing::Synth synth(window_);
    // Key presses go to the focused widget, so the pager needs the focus before the first arrow.
    // The assertion below separates a focus problem from a key problem.
    synth.click(pager, 200, 100); // focus
    spin_for(100);
    ASSERT_EQ(gtk_root_get_focus(GTK_ROOT(window_)), GTK_WIDGET(pager));
    struct Case {
        const char *what;
        std::function<void()> act;
        std::uint64_t current;
    };
    // The helpers return closures that run later from the table. They capture their arguments by
    // value, and the synth by reference because it lives to the end of the test.
    auto key = [&](const char *keysym) { return [&synth, keysym] { synth.tap(keysym); }; };
    auto dot = [&](std::size_t i) {
        return [&synth, i, dots] {
            pa::Widget *w = widget_of(dots[i]);
            // Coordinates are relative to the widget, so this is the middle of the dot.
            synth.click(w, gtk_widget_get_width(GTK_WIDGET(w)) / 2.0,
                        gtk_widget_get_height(GTK_WIDGET(w)) / 2.0);
        };
    };
    auto drag = [&](double dx) {
        return [&synth, pager, dx] {
            synth.move_to(pager, 200, 120);
            synth.button(1, true);
            pa::testing::Synth::pump(30);
            // Moves in ten steps, letting events through after each, so the pager sees a drag and
            // not one jump. With dx = -150 the pointer goes from 200 over 185 and 170 down to 50.
            for (int i = 1; i <= 10; ++i) {
                synth.move_to(pager, 200 + dx * i / 10.0, 120);
                pa::testing::Synth::pump(15);
            }
            synth.button(1, false);
        };
    };
    // Buttons 6 and 7 are the wheel's sideways steps.
    auto wheel = [&](int button) {
        return [&synth, pager, button] {
            // Wheel events go to whatever is under the pointer, so it has to be over the pager
            // first.
            synth.move_to(pager, 200, 120);
            synth.button(button, true);
            synth.button(button, false);
        };
    };
    // The keys run 10, 20, 30, then stay at 30 because there is no wrap past the last page, then
    // 20, 10, 20, 30, 10, 20, 10, 20, 10. Dragging left turns forward, as the content follows the
    // pointer.
    const std::vector<Case> cases{
        {"right arrow", key("Right"), 20},
        {"right arrow", key("Right"), 30},
        {"right arrow on the last page", key("Right"), 30},
        {"left arrow", key("Left"), 20},
        {"page up", key("Page_Up"), 10},
        {"page down", key("Page_Down"), 20},
        {"the third dot", dot(2), 30},
        {"the first dot", dot(0), 10},
        {"a drag to the left", drag(-150), 20},
        {"a drag to the right", drag(150), 10},
        {"the wheel to the right", wheel(7), 20},
        {"the wheel to the left", wheel(6), 10},
    };
    for (const Case &c : cases) {
        c.act();
        spin_for(400); // past the end of a wheel gesture too
        EXPECT_EQ(state_.get_untracked().current, c.current) << c.what;
        // The signal and the mapped widgets are compared separately, since a turn could update one
        // without the other.
        EXPECT_EQ(shown(node), std::vector<std::string>{current_text()}) << c.what;
    }
}

} // namespace
