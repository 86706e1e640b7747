#pragma once
// Real web views in windows of their own under Xvfb: one realised view and the
// page events it reports, or an element tree over the GTK AppKit.
#include "zox_piece_webview/native/renderer.h"
#include "zox_piece_webview/piece/web_patch.h"
#include "zox_piece_webview/piece/web_view.h"

#include "platform/appkit/flipped.h"
#include "zox_async/coro/async.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <any>
#include <memory>
#include <optional>
#include <vector>

namespace zox_piece_webview::testing {

// The page events a view reported, in order.
struct Seen {
    std::vector<zox_spec::Event::Custom> events;
    std::optional<zox_spec::Event::Custom> find(double number) const {
        for (const auto &e : events)
            if (e.number == number)
                return e;
        return std::nullopt;
    }
    std::vector<zox_spec::Event::Custom> of(double number) const {
        std::vector<zox_spec::Event::Custom> out;
        for (const auto &e : events)
            if (e.number == number)
                out.push_back(e);
        return out;
    }
};

// A 400x300 window showing the widget.
inline GtkWidget *present_in_window(GtkWidget *child) {
    GtkWidget *window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
    gtk_window_set_child(GTK_WINDOW(window), child);
    gtk_window_present(GTK_WINDOW(window));
    return window;
}

// One realised view in a window, and the events it reports.
struct HostedView {
    zox_toolkit_appkit::AppKit appkit;
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();
    zox_spec::NativeView view{};
    GtkWidget *window = nullptr;

    HostedView(const WebProps &props, zox_spec::NodeId node) {
        native::install(appkit);
        appkit.set_event_sink([seen = seen](zox_spec::NodeId, zox_spec::Event e) {
            if (const auto *c = e.get_if<zox_spec::Event::Custom>())
                seen->events.push_back(*c);
        });
        view = appkit.realize(kWebViewKind, std::any(props), node);
        window = present_in_window(reinterpret_cast<GtkWidget *>(view.raw));
    }
    ~HostedView() {
        appkit.release(view);
        gtk_window_destroy(GTK_WINDOW(window));
    }
    HostedView(const HostedView &) = delete;
    HostedView &operator=(const HostedView &) = delete;

    void patch(WebPatch p) { appkit.update(view, kWebViewKind, std::any(std::move(p)), std::nullopt); }
    std::optional<zox_spec::Event::Custom> find(double number) const { return seen->find(number); }
    std::size_t count(double number) const { return seen->of(number).size(); }
    WebKitWebView *webkit() const { return WEBKIT_WEB_VIEW(reinterpret_cast<GtkWidget *>(view.raw)); }
};

// A window holding an element tree over the GTK AppKit, its native events
// queued for the core. The test ends the tree (uninstall_tree) and destroys
// the window itself, after its own scope.
struct TreeWindow {
    zox_toolkit_appkit::AppKit appkit;
    GtkWidget *window = nullptr;

    TreeWindow() {
        native::install(appkit);
        zox_core::testing::test_platform();
        appkit.set_event_sink([](zox_spec::NodeId node, zox_spec::Event e) {
            zox_core::enqueue_native_event(node, std::move(e));
        });
        auto *root = platform::appkit::flipped_new();
        window = present_in_window(reinterpret_cast<GtkWidget *>(root));
        zox_core::install_tree(
            std::make_unique<zox_core::Tree>(appkit, zox_toolkit_appkit::view_of(root), 400, 300));
    }
    TreeWindow(const TreeWindow &) = delete;
    TreeWindow &operator=(const TreeWindow &) = delete;
};

inline zox_async::Async<void> eval_into(JsHandle::EvalFuture f,
                                        std::shared_ptr<std::optional<EvalResult>> out) {
    *out = co_await std::move(f);
}

} // namespace zox_piece_webview::testing
