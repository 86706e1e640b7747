#pragma once
// Tree operations of windows, popovers, menus, toolbars, sharing and snapshots:
// most find the native view a node stands for and forward to one toolkit
// operation. The application's services that take no node are the toolkit's
// own, reached through app().
#include "zox_core/tree/rnode.h"

#include "zox_spec/dialog/present_spec.h"
#include "zox_spec/event/app_state.h"
#include "zox_spec/font/font_family_info.h"
#include "zox_spec/ink/system_color.h"
#include "zox_spec/keys/modifiers.h"
#include "zox_spec/support/cap.h"
#include "zox_spec/support/window_options.h"
#include "zox_spec/toolbar/launcher_shortcut.h"
#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/toolbar/toolbar_edit.h"
#include "zox_spec/toolkit/app_services.h"
#include "zox_spec/toolkit/image_ops.h"
#include "zox_spec/toolkit/monitor.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/toolkit/window_command.h"

#include "zox_geometry/color/color.h"
#include "zox_geometry/space/point.h"
#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/size.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zox_core {

// What opening a window root came to. A toolkit without separate windows keeps
// the root (without a view) so that the caller can show it as a cover instead;
// a deferred window keeps its root, without a view, until the toolkit hands
// over the window's content view (adopt_window_root).
struct WindowRootReply {
    enum class Outcome : std::uint8_t { Opened, Unsupported, Failed, Deferred };
    Outcome outcome = Outcome::Failed;
    std::optional<RNode> root; // Opened, Unsupported and Deferred
    std::string message;       // Failed: the toolkit's reason

    friend bool operator==(const WindowRootReply &, const WindowRootReply &) = default;
};

// The screen edges whose system gestures wait for a second swipe.
struct SystemEdges {
    bool top = false;
    bool bottom = false;
    bool leading = false;
    bool trailing = false;

    friend bool operator==(const SystemEdges &, const SystemEdges &) = default;
};

using SnapshotResult = std::expected<std::vector<std::uint8_t>, std::string>;

inline constexpr const char *kWindowGone = "window is gone";

class TreeWindowOps {
public:
    virtual ~TreeWindowOps() = default;

    // Window roots: what the layout pass lays out, the main window's first.
    virtual WindowRootReply open_window_root(const zox_spec::WindowOptions &options, bool centred) = 0;
    // Makes the content view the root's native view and lays the root out at the size.
    virtual bool adopt_window_root(RNode root, zox_spec::NativeView content, double width, double height) = 0;
    // The main window's entry stays when it is the only one; its content goes.
    virtual void remove_window_root(RNode root) = 0;
    virtual void set_window_size(double width, double height) = 0;
    // Answers the size given.
    virtual zox_geometry::Size fit_window(RNode root, double width, double height) = 0;
    // The size the root's first child asks for when offered the root's size: a
    // window root fills its window, so the child's frame cannot tell how large
    // the content is. None for a root without an entry or without a child.
    virtual std::optional<zox_geometry::Size> measure_content(RNode root) = 0;
    virtual void add_extra_layout_root(RNode root, double width, double height) = 0;
    virtual void drop_extra_layout_root(RNode root) = 0;

    // Popovers and toasts: at most one popover per anchor.
    virtual bool open_popover(RNode anchor, RNode content) = 0;
    // Removes the content's subtree whether or not the pair was open.
    virtual void close_popover(RNode anchor, RNode content) = 0;
    virtual zox_geometry::Size measure_popover(RNode anchor, RNode content) = 0;
    virtual void show_toast(RNode node, std::string_view text) = 0;

    // Menus and toolbars; the element-id families of their items count as mounted.
    virtual void set_app_menu(const std::vector<zox_spec::MenuItem> &items) = 0;
    virtual void set_context_menu(RNode node, const std::vector<zox_spec::MenuItem> &items) = 0;
    virtual void set_context_menu_fn(RNode node, zox_spec::MenuBuilder builder) = 0;
    virtual void set_button_menu(RNode node, zox_spec::MenuBuilder builder) = 0;
    // The nearest button menu or context menu from the node up to its root.
    virtual std::optional<zox_spec::MenuBuilder> context_menu_of(RNode node) const = 0;
    virtual bool edit_window_toolbar(RNode root, const std::vector<zox_spec::ToolbarOp> &ops) = 0;
    virtual bool patch_window_toolbar(RNode root, const zox_spec::ToolbarPatch &patch) = 0;

    // Presentation and sharing.
    virtual void set_presented(RNode node, bool shown) = 0;
    virtual bool share(const zox_spec::share::ShareSpec &spec, std::optional<RNode> anchor) = 0;
    virtual zox_spec::Support share_support() const = 0;

    // Snapshots.
    virtual zox_spec::Support window_image_support() const = 0;
    virtual SnapshotResult snapshot() = 0;
    virtual SnapshotResult snapshot_chrome() = 0;
    // Fails with "window is gone" for a root without a window.
    virtual SnapshotResult snapshot_of(RNode root) = 0;
    virtual std::expected<void, std::string> prepare_snapshot(std::optional<RNode> root) = 0;
    // Where the content starts within a snapshot; none: at its top left.
    virtual std::optional<zox_geometry::Point> snapshot_origin() const { return std::nullopt; }

    // Native windows, each on the root's own view; nothing without one.
    virtual void apply_window(RNode root, const zox_spec::WindowCommand &command) = 0;
    virtual void close_native_window(RNode root) = 0;
    virtual void focus_native_window(RNode root) = 0;
    virtual std::optional<zox_geometry::Rect> native_window_frame(RNode root) = 0;
    virtual void set_native_window_title(RNode root, std::string_view title) = 0;
    virtual void group_windows(const std::vector<RNode> &roots) = 0;
    virtual std::vector<zox_spec::NodeId> window_tab_order(RNode root) = 0;
    virtual bool native_window_tabs() const = 0;
    virtual bool native_document_tabs() const { return false; }
    virtual bool toggle_sidebar(RNode node) = 0;

    // Whether this backend ever delivers the phase.
    virtual bool supports_lifecycle(zox_spec::Lifecycle phase) const = 0;

    // Controls a desktop backend does not have: by default they answer false or do nothing.
    virtual bool native_back() const { return false; }
    virtual void set_system_back(bool /*intercept*/) {}
    virtual void set_route(std::string_view /*route*/) {}
    virtual void set_launcher_shortcuts(const std::vector<zox_spec::LauncherShortcut> & /*shortcuts*/) {}
    virtual void defer_system_gestures(SystemEdges edges) = 0;
};

// Adds the element-id family of every action item that has an id, submenus included.
void collect_menu_families(const std::vector<zox_spec::MenuItem> &items,
                           std::set<std::string, std::less<>> &families);

} // namespace zox_core
