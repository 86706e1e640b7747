#pragma once
// The window registry: every open window of the thread, named by its root
// element. The toolkit keeps the native windows; a record here keeps the
// window's scope, state, keys and how it closes. Windows the toolkit cannot
// open separately are covers over the primary window.
#include "zox_core/build/piece.h"
#include "zox_core/frames/frames.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/event/event.h"
#include "zox_spec/props/node_patches.h"
#include "zox_spec/support/window_options.h"
#include "zox_spec/toolkit/monitor.h"
#include "zox_spec/toolkit/window_command.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"

#include "zox_geometry/space/insets.h"
#include "zox_geometry/space/rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zox_core::windows {

using ContentBuilder = std::shared_ptr<const std::function<AnyPiece()>>;
using OnceBuilder = std::move_only_function<AnyPiece()>;
using Action = std::shared_ptr<const std::function<void()>>;

// How a window exists and closes.
struct NativeTier {
    bool close_requested = false;
};
struct PendingTier {
    std::string title;
    std::shared_ptr<OnceBuilder> content; // taken once, by finish_window_open
};
struct CoverTier {
    RNode node;
    std::shared_ptr<bool> dismissing;
};
using Tier = std::variant<NativeTier, PendingTier, CoverTier>;

enum class CloseAction : std::uint8_t { AskNative = 0, TearDown = 1, Dismiss = 2, Ignore = 3 };

class WindowHandle {
public:
    explicit WindowHandle(RNode root) : root_(root) {}
    RNode root() const { return root_; }
    friend bool operator==(const WindowHandle &, const WindowHandle &) = default;

    void set_frame(std::optional<zox_geometry::Point> origin, std::optional<zox_geometry::Size> size) const;
    void set_limits(std::optional<zox_geometry::Size> min, std::optional<zox_geometry::Size> max) const;
    void set_level(zox_spec::WindowLevel level) const;
    void set_on_all_workspaces(bool on) const;
    void set_skip_taskbar(bool on) const;
    void set_resizable(bool on) const;
    void set_minimizable(bool on) const;
    void set_maximizable(bool on) const;
    void set_closable(bool on) const;
    void set_visible(bool on) const;
    void set_appearance(zox_spec::WindowAppearance appearance) const;
    void request_attention(zox_spec::Attention attention) const;
    void set_content_protected(bool on) const;
    // Sends the command to a native window; nothing otherwise.
    void apply(const zox_spec::WindowCommand &command) const;
    void set_title(std::string_view title) const;
    zox_reactive::Signal<zox_spec::WindowState> state() const;
    void set_state(zox_spec::WindowState state) const;
    std::optional<zox_geometry::Rect> frame() const;
    bool is_open() const;
    bool is_native() const;
    // Read reactively from the window's ambient values.
    zox_geometry::Insets safe_area() const;
    std::vector<zox_spec::NodeId> tab_order() const;
    void focus() const;
    void close() const;
    void set_content_scope(zox_reactive::Scope scope) const;
    void on_close_request(std::function<void()> handler) const;
    void on_closed(std::function<void()> callback) const;

private:
    RNode root_;
};

// --- Registry ---
void register_(RNode root, std::optional<std::string> key, std::uint8_t kind, bool auxiliary,
               zox_reactive::Scope scope, Tier tier);
struct TakenPending {
    std::shared_ptr<OnceBuilder> content;
    std::string title;
    zox_reactive::Scope scope;
};
std::optional<TakenPending> take_pending(RNode root);

// --- Queries ---
std::optional<WindowHandle> focused_handle();
// The root of the first focused window that is not closing.
std::optional<RNode> focused_window();
// That root, else the tree's main root (none while the tree is absent or busy).
std::optional<RNode> focused_root();
std::optional<zox_reactive::Scope> focused_scope();
std::vector<zox_reactive::Scope> focused_scope_chain();
std::optional<WindowHandle> current_window();
std::optional<WindowHandle> initial_window();
std::optional<WindowHandle> window_by_key(std::string_view key);
std::optional<RNode> window_root_by_key(std::string_view key);
std::optional<std::uint8_t> window_kind_of(RNode root);
std::size_t primary_window_count();
std::size_t open_window_count();
zox_reactive::Signal<std::uint64_t> focus_revision();
void bump_focus_revision();

void set_launch_options(const zox_spec::WindowOptions &options);
std::optional<zox_spec::WindowOptions> launch_options();

// The reserved action ids of the standard Settings, About, Check for Updates
// and New Window entries; 0 while none is assigned.
std::uint64_t preferences_action_id();
std::uint64_t about_action_id();
std::uint64_t check_for_updates_action_id();
std::uint64_t new_window_action_id();
// The same under their short names.
inline std::uint64_t prefs_action() {
    return preferences_action_id();
}
inline std::uint64_t about_action() {
    return about_action_id();
}
inline std::uint64_t updates_action() {
    return check_for_updates_action_id();
}
inline std::uint64_t new_window_action() {
    return new_window_action_id();
}
void set_reserved_actions(std::uint64_t prefs, std::uint64_t about, std::uint64_t updates,
                          std::uint64_t new_window);

// --- Teardown and quitting ---
void teardown(RNode root);
void teardown_quietly(RNode root);
void quit();
// Forgets every window and window registration without touching the toolkit.
void reset_windows();

// --- Remembered frames ---
void remember_frame(RNode root, std::string_view key);
std::optional<frames::RememberedFrame> remembered_frame(RNode root,
                                                        zox_reactive::Signal<zox_spec::WindowState> state);
// Writes the frame of every open native window that has a frame key.
void save_remembered_frames();
std::vector<zox_spec::Monitor> monitors();

// --- Opening ---
void register_new_window(std::function<AnyPiece()> content);
void register_preferences(std::function<AnyPiece()> content, zox_spec::WindowOptions options);
void register_about(std::function<void()> action);
void register_updates(std::function<void()> action);
void register_group_window(std::string group, std::function<AnyPiece()> content);
void register_tab_new(std::string group, std::function<void()> action);

std::optional<WindowHandle> open_window(ContentBuilder content, zox_spec::WindowOptions options);
std::optional<WindowHandle> open_new_window();
std::optional<WindowHandle> open_new_window_for_group(std::string_view group);
bool open_preferences();
bool open_about();
bool check_for_updates();
bool finish_window_open(zox_spec::NodeId root, zox_spec::NativeView content, double width, double height);
// Registers the launch window and restores its remembered frame.
void adopt_initial_window(RNode root, zox_reactive::Scope scope);
void group_windows(const std::vector<WindowHandle> &windows);
bool native_window_tabs();

// --- Window events ---
void wire_window_events(RNode root);
bool native_close_requested(zox_spec::NodeId root);
void revive_if_dismissing(RNode root);

// --- Covers ---
WindowHandle open_as_cover(std::optional<std::string> key, bool auxiliary, zox_reactive::Scope scope,
                           OnceBuilder content);

} // namespace zox_core::windows
