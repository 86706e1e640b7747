#pragma once
// For tests of what the core builds, shown through the GTK backend: a core
// tree installed over a shown window, its native events queued for the core,
// and a spin that turns GTK's loop and the core's posters together. Header
// only: the test programs link the core's and the platform's testing parts.
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/testing/gui_test.h"
#include "platform/appkit/window.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_reactive/batch.h"

#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <thread>

namespace zox_toolkit_appkit::testing {

class CoreOnGtk : public platform::appkit::testing::GuiTest {
protected:
    // A window of that size, shown, whose content is the root of the tree.
    void show_tree(int width, int height) {
        zox_core::testing::test_platform();
        kit_ = std::make_unique<AppKit>();
        kit_->set_event_sink([](zox_spec::NodeId node, zox_spec::Event e) {
            zox_core::enqueue_native_event(node, std::move(e));
        });
        platform::appkit::Widget *root = platform::appkit::flipped_new();
        window_ = show_window(root, width, height);
        zox_core::install_tree(std::make_unique<zox_core::Tree>(*kit_, view_of(root), width, height));
    }
    void TearDown() override {
        zox_core::uninstall_tree();
        kit_.reset();
        GuiTest::TearDown();
    }

    static zox_core::RNode root_node() {
        return zox_core::with_tree([](zox_core::TreeOps &t) { return t.root_node(); });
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

    // Lays the whole tree out again and lets GTK show it.
    static void relayout(int ms = 200) {
        zox_core::with_tree([](zox_core::TreeOps &t) {
            t.mark_layout_dirty();
            t.layout_if_needed();
        });
        spin_for(ms);
    }

    // The widget GTK shows for the node, if it has one.
    static platform::appkit::Widget *widget_of(zox_core::RNode node) {
        auto v = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_handle_any(node); });
        return v ? zox_toolkit_appkit::widget_of(*v) : nullptr;
    }

    std::unique_ptr<AppKit> kit_;
    platform::appkit::Widget *window_ = nullptr;
};

} // namespace zox_toolkit_appkit::testing
