// Teardown, quitting, the last-window rule and remembered frames.
#include "zox_core/windows/windows_group.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/frame/frame.h"
#include "zox_core/lifecycle/lifecycle.h"
#include "zox_core/status/status.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/untrack.h"

#include <algorithm>

namespace zox_core::windows {

using zox_spec::WindowState;

namespace {

// A copy of the roots, because teardown erases from the list while callers loop over the result.
std::vector<RNode> all_roots() {
    return group().windows.with([](const std::vector<WindowRecord> &list) {
        std::vector<RNode> roots;
        for (const WindowRecord &r : list)
            roots.push_back(r.root);
        return roots;
    });
}

// Runs when the record is already out of the list, so the search below sees only the windows that
// remain.
void quit_after_last_primary(const WindowRecord &removed) {
    if (removed.auxiliary)
        return;
    bool primary_left = group().windows.with([](const std::vector<WindowRecord> &list) {
        return std::any_of(list.begin(), list.end(), [](const WindowRecord &r) { return !r.auxiliary; });
    });
    // quitting is set by teardown_quietly; without this test, quit() would end the application a
    // second time from inside its own loop.
    if (primary_left || group().quitting)
        return;
    if (status::keep_running_policy() != status::KeepRunning::Never)
        return;
    // Only auxiliary windows are left at this point, so the nested teardown calls return at the
    // first check and do not start another quit.
    for (RNode root : all_roots())
        teardown(root);
    lifecycle::dispatch_lifecycle(zox_spec::Lifecycle::WillTerminate);
    with_tree([](TreeOps &tree) { tree.app().quit_app(); });
}

} // namespace

// Takes the record out first and works on its own copy from then on. A second or nested call for
// the same root finds nothing and returns, so the steps below run once per window.
void teardown(RNode root) {
    std::optional<WindowRecord> removed = group().windows.with_mut([&](std::vector<WindowRecord> &list) {
        auto it =
            std::find_if(list.begin(), list.end(), [&](const WindowRecord &r) { return r.root == root; });
        if (it == list.end())
            return std::optional<WindowRecord>();
        WindowRecord r = std::move(*it);
        list.erase(it);
        return std::optional<WindowRecord>(std::move(r));
    });
    if (!removed)
        return;
    bump_focus_revision();
    if (removed->frame_key && std::holds_alternative<NativeTier>(removed->tier)) {
        // Has to come before the window root is removed, since it asks the tree for the frame. If
        // it gives nothing, closing_frame is used; if that is empty as well, nothing is saved and
        // the stored frame stays.
        std::optional<frames::RememberedFrame> frame = remembered_frame(root, removed->state);
        if (!frame)
            frame = removed->closing_frame;
        if (frame)
            frames::save(*removed->frame_key, *frame);
    }
    frame::forget_window(root);
    toolbar::forget_window(root);
    // The state signal was made inside this scope, so the frame code above must have read it by
    // now.
    removed->scope.dispose();
    ambient::forget_window(root);
    if (auto *cover = std::get_if<CoverTier>(&removed->tier)) {
        // Only the cover's own node goes; the window beneath it keeps its root and children.
        with_tree([&](TreeOps &tree) { tree.drop_extra_layout_root(cover->node); });
        with_tree([&](TreeOps &tree) { tree.remove_subtree(cover->node); });
    } else {
        // Asks for the first child afresh each round, as each removal changes the children. The
        // window root goes last, once it is empty.
        while (std::optional<RNode> child = with_tree([&](TreeOps &tree) { return tree.first_child(root); }))
            with_tree([&](TreeOps &tree) { tree.remove_subtree(*child); });
        with_tree([&](TreeOps &tree) { tree.remove_window_root(root); });
    }
    with_tree([](TreeOps &tree) {
        tree.mark_layout_dirty();
        tree.layout_if_needed();
    });
    // By now the record is gone and layout has run, so a callback sees is_open() false for this
    // window.
    removed->on_closed->with([](const std::vector<std::function<void()>> &callbacks) {
        for (const auto &callback : callbacks)
            callback();
    });
    // Last, so that the callbacks can still change the outcome: if one opens a new primary window,
    // the application stays up.
    quit_after_last_primary(*removed);
}

void teardown_quietly(RNode root) {
    // The destructor clears the flag on every way out, including an exception from teardown.
    struct Quiet {
        Quiet() { group().quitting = true; }
        ~Quiet() { group().quitting = false; }
    } quiet;
    teardown(root);
}

// Does not ask the keep-running policy. With two primary windows, removing the second leaves none,
// but the flag stops the last-window rule, so WillTerminate and quit_app happen once, here.
void quit() {
    for (RNode root : all_roots())
        teardown_quietly(root);
    lifecycle::dispatch_lifecycle(zox_spec::Lifecycle::WillTerminate);
    with_tree([](TreeOps &tree) { tree.app().quit_app(); });
}

void reset_windows() {
    Group &g = group();
    // The swap leaves the list empty at once, and the old records are destroyed at the end of the
    // function, outside the borrow. No scope is disposed and no on_closed callback is called here.
    std::vector<WindowRecord> dropped;
    g.windows.with_mut([&](std::vector<WindowRecord> &list) { dropped.swap(list); });
    g.initial_window.reset();
    toolbar::reset_toolbars();
    g.prefs.with_mut([](auto &slot) { slot.reset(); });
    g.about.with_mut([](auto &slot) { slot.reset(); });
    g.updates.with_mut([](auto &slot) { slot.reset(); });
    g.new_window.with_mut([](auto &slot) { slot.reset(); });
    g.group_windows.with_mut([](auto &slot) { slot.clear(); });
}

// --- Remembered frames ---

std::vector<zox_spec::Monitor> monitors() {
    std::vector<zox_spec::Monitor> list = with_tree([](TreeOps &tree) { return tree.app().monitors(); });
    if (!list.empty())
        return list;
    // With no monitors reported, one is made up from the main node's frame: 800 by 600 gives an
    // area of that size at 0, 0, and a missing frame gives 0 by 0. The result is thus never empty.
    std::optional<zox_geometry::Rect> main =
        with_tree([](TreeOps &tree) { return tree.node_frame(tree.root_node()); });
    zox_geometry::Rect area{0, 0, main ? main->width : 0.0, main ? main->height : 0.0};
    return {zox_spec::Monitor{"0", "", area, area, 1.0, true}};
}

// Stores the key before looking for a saved frame, so a window with nothing saved yet is still
// written out when it closes.
void remember_frame(RNode root, std::string_view key) {
    bool native = group().windows.with_mut([&](std::vector<WindowRecord> &list) {
        for (WindowRecord &r : list)
            if (r.root == root) {
                r.frame_key = std::string(key);
                return std::holds_alternative<NativeTier>(r.tier);
            }
        return false;
    });
    std::optional<frames::RememberedFrame> frame = frames::load(key);
    if (!frame)
        return;
    std::vector<zox_geometry::Rect> visible;
    for (const zox_spec::Monitor &m : monitors())
        visible.push_back(m.visible_frame);
    zox_geometry::Rect rect{frame->x, frame->y, frame->width, frame->height};
    bool shown = frames::on_screen(rect, visible);
    WindowHandle handle(root);
    if (native) {
        std::optional<zox_geometry::Point> origin;
        // If on_screen rejects the saved place, only the size is sent. A frame of 900 by 600 at x
        // 2500 then keeps its size and loses its position.
        if (shown)
            origin = zox_geometry::Point{frame->x, frame->y};
        handle.set_frame(origin, zox_geometry::Size{frame->width, frame->height});
    }
    // Follows the frame, so the ordinary size is sent before the window is maximized. On a window
    // that is not native this only sets the signal.
    if (frame->maximized)
        handle.set_state(WindowState::Maximized);
}

std::optional<frames::RememberedFrame> remembered_frame(RNode root, zox_reactive::Signal<WindowState> state) {
    // Untracked, so a caller inside an effect does not come to depend on the window state.
    WindowState now = state.get_untracked();
    if (now == WindowState::Minimized || now == WindowState::Fullscreen)
        return std::nullopt;
    std::optional<zox_geometry::Rect> native =
        with_tree([&](TreeOps &tree) { return tree.native_window_frame(root); });
    if (!native)
        return std::nullopt;
    std::optional<zox_geometry::Rect> laid = with_tree([&](TreeOps &tree) { return tree.node_frame(root); });
    // Position comes from the native frame and size from the laid-out root when it has one. Native
    // 100, 50, 800 by 628 with a root of 800 by 600 is remembered as 100, 50, 800 by 600.
    zox_geometry::Rect size = laid ? *laid : *native;
    return frames::RememberedFrame{native->x, native->y, size.width, size.height,
                                   now == WindowState::Maximized};
}

void save_remembered_frames() {
    // Roots and keys are copied out first, because the loop below reads the list again through
    // state().
    std::vector<std::pair<RNode, std::string>> keyed =
        group().windows.with([](const std::vector<WindowRecord> &list) {
            std::vector<std::pair<RNode, std::string>> out;
            for (const WindowRecord &r : list)
                if (r.frame_key && std::holds_alternative<NativeTier>(r.tier))
                    out.emplace_back(r.root, *r.frame_key);
            return out;
        });
    for (const auto &[root, key] : keyed) {
        std::optional<frames::RememberedFrame> frame = remembered_frame(root, WindowHandle(root).state());
        if (frame)
            frames::save(key, *frame);
    }
}

} // namespace zox_core::windows
