// The window layer's safeguards: the frame captured on closing, synthesized
// toolbar values reaching the native control, and shields inside a tree access.
#include "windows_support.h"

#include "zox_core/shield/shield.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/scope.h"

namespace zox_core {
namespace {

using test::WindowsTest;
using zox_spec::Event;
using zox_spec::ToolbarItem;
using zox_spec::ToolbarItemKind;
using zox_spec::ToolbarValue;

using WindowMends = WindowsTest;

TEST_F(WindowMends, ClosingSavesTheFrameCapturedBeforeTheToolkitLetGo) {
    zox_spec::WindowOptions options = test::window_options(300, 200);
    // The key under which the closing window stores its frame and frames::load finds it again.
    options.restore_key = "doc";
    std::optional<windows::WindowHandle> window = windows::open_window(test::text_content(), options);
    ASSERT_TRUE(window);
    // The closing event arrives while the window is still 300 x 200, so this is the moment to
    // capture the frame. The teardown itself is posted and runs later.
    send(window->root(), Event::WindowClosing{});
    // By the time the teardown runs the toolkit reports no usable frame.
    send(window->root(), Event::WindowState{zox_spec::WindowState::Minimized});
    // Runs the posted teardown, which must save the captured frame and not ask the now minimized
    // window for one.
    run_posted();
    EXPECT_FALSE(window->is_open());
    std::optional<frames::RememberedFrame> saved = frames::load("doc");
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (frames::RememberedFrame{0, 0, 300, 200, false}));
}

TEST_F(WindowMends, ClosingAMinimizedWindowCapturesNothing) {
    // A frame stored beforehand and unlike the new window's 300 x 200. If closing captured
    // anything, this entry would be overwritten and the last check would fail.
    frames::save("doc", frames::RememberedFrame{10, 40, 500, 400, false});
    zox_spec::WindowOptions options = test::window_options(300, 200);
    options.restore_key = "doc";
    std::optional<windows::WindowHandle> window = windows::open_window(test::text_content(), options);
    ASSERT_TRUE(window);
    // The order is the reverse of the test above: the window is minimized before it starts to
    // close, so there is no usable frame at the moment of capture.
    send(window->root(), Event::WindowState{zox_spec::WindowState::Minimized});
    close_natively(window->root());
    EXPECT_EQ(frames::load("doc"), (frames::RememberedFrame{10, 40, 500, 400, false}));
}

// The kind an item is registered with, the value then synthesized for it, and the kind the model
// must hold afterwards.
struct SynthesizedCase {
    const char *name;
    ToolbarItemKind kind;
    ToolbarValue value;
    ToolbarItemKind shown; // the kind the composed bar holds afterwards
};

void PrintTo(const SynthesizedCase &c, std::ostream *os) {
    *os << c.name;
}

class SynthesizedValues : public WindowsTest, public ::testing::WithParamInterface<SynthesizedCase> {};

TEST_P(SynthesizedValues, AreSentAsPatchesAndDeliveredOnce) {
    const SynthesizedCase &c = GetParam();
    std::vector<ToolbarValue> heard;
    ToolbarItem item{};
    item.identifier = "control";
    item.label = "Control";
    item.kind = c.kind;
    item.action =
        toolbar::register_toolbar_value(std::make_shared<const std::function<void(const ToolbarValue &)>>(
            [&](const ToolbarValue &v) { heard.push_back(v); }));
    // The token is kept to withdraw the contribution at the end of the test.
    std::uint64_t token = toolbar::register_contribution(toolbar::Chrome::window(root()), {item});
    std::vector<ToolbarItem> model = toolbar::toolbar_model();
    ASSERT_EQ(model.size(), 1u);
    // Values are addressed by the action in the composed model, so the slot is read from there
    // once the single item is known to exist.
    std::uint64_t slot = model[0].action;

    // Drops the calls made while the bar was first composed, so the single update counted below
    // comes from the synthesized value.
    toolkit().clear_calls();
    toolbar::synthesize_toolbar_value(slot, c.value);
    EXPECT_EQ(toolkit().count("update_toolbar"), 1u); // the native control shows it too
    // Comparing the whole list also catches a second delivery, for example an echo after the
    // native control was updated.
    EXPECT_EQ(heard, std::vector<ToolbarValue>{c.value});
    ASSERT_EQ(toolbar::toolbar_model().size(), 1u);
    EXPECT_EQ(toolbar::toolbar_model()[0].kind, c.shown);

    // The toolkit took it: the next composition has nothing left to send.
    toolkit().clear_calls();
    // Composes the bar again. If the synthesized value had not been recorded as sent, this would
    // send the same change a second time.
    toolbar::chrome_changed();
    EXPECT_EQ(toolkit().count("update_toolbar"), 0u);
    EXPECT_EQ(toolkit().count("edit_toolbar"), 0u);
    // The handler refers to the local `heard`, so its contribution is withdrawn before that vector
    // goes out of scope.
    toolbar::unregister_contribution(token);
}

ToolbarItemKind toggle(bool on) {
    ToolbarItemKind k{};
    k.value = ToolbarItemKind::Toggle{on};
    return k;
}

// Builds the same three segments on every call, so two results differ only in `selected` and can
// be compared whole.
ToolbarItemKind segmented(std::size_t selected) {
    ToolbarItemKind::Segmented s{};
    s.segments = {zox_spec::ToolbarSegment{"One", std::nullopt},
                  zox_spec::ToolbarSegment{"Two", std::nullopt},
                  zox_spec::ToolbarSegment{"Three", std::nullopt}};
    s.selected = selected;
    ToolbarItemKind k{};
    k.value = s;
    return k;
}

// Each row starts from a state other than the one it sends, off to on and 0 to 2, so an item left
// unchanged cannot pass.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SynthesizedValues,
    ::testing::Values(
        SynthesizedCase{"toggle_on", toggle(false), ToolbarValue{ToolbarValue::OnOff{true}}, toggle(true)},
        SynthesizedCase{"segment_two", segmented(0), ToolbarValue{ToolbarValue::Selection{2}}, segmented(2)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowMends, ShieldsPushedAndPoppedInsideATreeAccessWaitForIt) {
    zox_reactive::Scope inner =
        zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    // Declared outside the scope because the clean-up holds a reference to it and runs only when
    // `inner` is disposed, inside the tree access below.
    std::uint64_t bottom = 0;
    inner.enter([&] {
        bottom = shield::push_gesture_deferral(zox_spec::Edges::bottom());
        zox_reactive::Scope::current().on_cleanup([&] { shield::pop_gesture_deferral(bottom); });
    });
    std::uint64_t top = 0;
    std::uint64_t bar = 0;
    with_tree([&](TreeOps &) {
        // A scope clean-up inside the access pops; the pushes come from the same turn.
        inner.dispose();
        // The pushes return their ids at once, even though the change has to wait for the access
        // to end. That is why the request can already be altered by id two lines down.
        top = shield::push_gesture_deferral(zox_spec::Edges::top());
        bar = shield::push_status_bar_request(true);
        shield::set_status_bar_request(bar, false);
    });
    // The waiting changes have been applied in full: the bottom edge is popped by the clean-up and
    // only the top edge remains.
    EXPECT_EQ(shield::deferred_edges(), zox_spec::Edges::top());
    // The request was pushed as true and then set to false within the same access; the later call
    // must win.
    EXPECT_FALSE(shield::status_bar_hidden());
    shield::pop_gesture_deferral(top);
    shield::pop_status_bar_request(bar);
    EXPECT_EQ(shield::deferred_edges(), zox_spec::Edges{});
}

} // namespace
} // namespace zox_core
