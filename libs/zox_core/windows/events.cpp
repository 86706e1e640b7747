// Window events on a window's root, close requests and reviving covers.
#include "zox_core/windows/windows_group.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/post/posters.h"

#include <algorithm>

namespace zox_core::windows {

using zox_spec::Event;

namespace {

// Remembers the frame if the window has a frame key, then posts the teardown instead of running it
// inside the event.
void on_closing(RNode root) {
    // The toolkit may destroy the native window before the teardown runs, so
    // the frame to remember is captured now.
    bool keyed = group().windows.with([&](const std::vector<WindowRecord> &list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const WindowRecord &r) { return r.root == root && r.frame_key; });
    });
    if (keyed) {
        // Read between the two borrows of the window list, so the frame and state lookups run
        // while neither is held.
        std::optional<frames::RememberedFrame> frame = remembered_frame(root, WindowHandle(root).state());
        group().windows.with_mut([&](std::vector<WindowRecord> &list) {
            for (WindowRecord &r : list)
                if (r.root == root)
                    r.closing_frame = frame;
        });
    }
    zox_reactive::on_main([root] { teardown(root); });
}

// Applies one toolkit event to the window's root and its record.
void handle(RNode root, const Event &event) {
    if (auto *e = event.get_if<Event::WindowResized>()) {
        double w = e->size.width, h = e->size.height;
        with_tree([&](TreeOps &tree) { tree.set_root_size(root, w, h); });
        ambient::report_window_change(root, ambient::resized_size_class(root, w, h));
    } else if (event.get_if<Event::WindowClosing>()) {
        on_closing(root);
    } else if (auto *k = event.get_if<Event::WindowKey>()) {
        bool key = k->became_key;
        // Gaining focus rewrites the flag of every record, so at most one stays focused. Losing it
        // clears just this window's flag: if B gains focus before A reports its loss, B remains
        // focused.
        group().windows.with_mut([&](std::vector<WindowRecord> &list) {
            for (WindowRecord &r : list) {
                if (key)
                    r.focused = r.root == root;
                else if (r.root == root)
                    r.focused = false;
            }
        });
        bump_focus_revision();
    } else if (auto *s = event.get_if<Event::WindowState>()) {
        zox_spec::WindowState state = s->state;
        // The native state is stored under the borrow, but the signal is copied out and set
        // afterwards, so its observers can use the window list. A root without a record gives no
        // signal, and the event is dropped.
        std::optional<zox_reactive::Signal<zox_spec::WindowState>> signal =
            group().windows.with([&](const std::vector<WindowRecord> &list) {
                for (const WindowRecord &r : list)
                    if (r.root == root) {
                        *r.native_state = state;
                        return std::optional(r.state);
                    }
                return std::optional<zox_reactive::Signal<zox_spec::WindowState>>();
            });
        if (signal)
            signal->set_if_changed(state);
    }
}

} // namespace

void wire_window_events(RNode root) {
    auto handler = std::make_shared<const std::function<void(const Event &)>>(
        [root](const Event &event) { handle(root, event); });
    with_tree([&](TreeOps &tree) { tree.on_event(root, handler); });
}

// Returns a copy of the pointer, so the handler runs outside the borrow and survives being
// replaced during its own call.
static std::shared_ptr<const std::function<void()>> close_handler(RNode root) {
    return group().windows.with([&](const std::vector<WindowRecord> &list) {
        for (const WindowRecord &r : list)
            if (r.root == root)
                return r.close_request;
        return std::shared_ptr<const std::function<void()>>();
    });
}

// Returns true when the window has no close handler, leaving the close to go on. Otherwise it
// returns false and posts the handler, which decides what happens to the window.
bool native_close_requested(zox_spec::NodeId id) {
    RNode root = RNode::from_node_id(id);
    if (!close_handler(root))
        return true;
    zox_reactive::on_main([root] {
        // Looked up again because the window or its handler may be gone by the time the posted
        // call runs.
        if (auto handler = close_handler(root))
            (*handler)();
    });
    return false;
}

// Takes back a cover's dismissal while its closing is still under way. Clearing the flag makes a
// later CoverClosed event harmless, and the patch presents the cover again. Native windows,
// pending ones and covers that are not closing are left alone.
void revive_if_dismissing(RNode root) {
    std::optional<RNode> cover =
        group().windows.with_mut([&](std::vector<WindowRecord> &list) -> std::optional<RNode> {
            for (WindowRecord &r : list) {
                if (r.root != root)
                    continue;
                auto *c = std::get_if<CoverTier>(&r.tier);
                if (!c || !*c->dismissing)
                    return std::nullopt;
                *c->dismissing = false;
                return c->node;
            }
            return std::nullopt;
        });
    if (!cover)
        return;
    // Patched after the window list is released, as the tree may send events that borrow it.
    with_tree([&](TreeOps &tree) {
        tree.patch(*cover, std::any(zox_spec::CoverPatch{zox_spec::CoverPatch::Presentation{}}), false);
    });
}

} // namespace zox_core::windows
