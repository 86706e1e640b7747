#pragma once
// A toolkit over a shown window whose content is a ZoxFlipped root, with the
// events the toolkit emitted recorded in order.
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/testing/gui_test.h"
#include "platform/appkit/widget.h"
#include "platform/appkit/window.h"

#include <any>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace zox_toolkit_appkit::testing {

namespace pa = platform::appkit;

// Turns the main loop until `done` holds or `ms` pass; whether it holds.
template <class F> bool spin_until(F done, int ms = 3000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until) {
        pa::drain_main_loop();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

class AppKitTest : public pa::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        toolkit().set_event_sink(
            [this](zox_spec::NodeId node, zox_spec::Event e) { events.emplace_back(node, std::move(e)); });
        root = pa::flipped_new();
        window = show_window(root, 600, 400);
    }
    void TearDown() override {
        toolkit().set_event_sink(nullptr);
        GuiTest::TearDown();
    }

    static AppKit &toolkit() {
        static AppKit kit;
        return kit;
    }

    // Realised, attached to the root at the frame and shown.
    zox_spec::NativeView add(std::string_view kind, std::any props,
                             zox_geometry::Rect frame = {0, 0, 200, 40}) {
        zox_spec::NativeView v = toolkit().realize(kind, props, zox_spec::NodeId{++next_node});
        toolkit().insert(view_of(root), v, 0);
        toolkit().set_frame(v, frame, std::nullopt);
        pa::settle(widget_of(v));
        return v;
    }
    zox_spec::NodeId node_of_last() const { return zox_spec::NodeId{next_node}; }

    void patch(zox_spec::NativeView v, std::string_view kind, std::any p) {
        toolkit().update(v, kind, p, std::nullopt);
    }

    std::vector<std::pair<zox_spec::NodeId, zox_spec::Event>> events;
    pa::Widget *root = nullptr;
    pa::Widget *window = nullptr;
    std::uint64_t next_node = 100;
};

} // namespace zox_toolkit_appkit::testing
