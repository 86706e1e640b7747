#pragma once
// The windows module's per-thread slots: the registry of open windows, the
// launch window and the handlers that fill new windows.
#include "zox_core/state/tls_root.h"
#include "zox_core/windows/windows.h"

#include "zox_process/core/borrow_cell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zox_core::windows {

struct WindowRecord {
    std::optional<std::string> key;
    std::optional<std::string> frame_key;
    Tier tier;
    RNode root;
    zox_reactive::Scope scope;
    std::shared_ptr<zox_process::BorrowCell<std::vector<std::function<void()>>>> on_closed;
    zox_reactive::Signal<zox_spec::WindowState> state;
    std::shared_ptr<zox_spec::WindowState> native_state;
    std::optional<zox_reactive::Scope> content_scope;
    std::shared_ptr<const std::function<void()>> close_request;
    bool auxiliary = false;
    bool focused = false;
    std::uint8_t kind = 0;
    // The frame captured when the toolkit reported the window closing: the
    // native window may be gone by the time the teardown runs.
    std::optional<frames::RememberedFrame> closing_frame;
    // The state effect, disposed with the window's scope.
    std::optional<zox_reactive::Effect> rail;
};

struct Group {
    zox_process::BorrowCell<std::vector<WindowRecord>> windows;
    std::optional<zox_reactive::Signal<std::uint64_t>> focus_revision;
    std::optional<RNode> initial_window;
    std::optional<zox_spec::WindowOptions> launch_options;
    std::uint64_t prefs_action = 0;
    std::uint64_t about_action = 0;
    std::uint64_t updates_action = 0;
    std::uint64_t new_window_action = 0;
    bool quitting = false;

    zox_process::BorrowCell<std::optional<ContentBuilder>> new_window;
    zox_process::BorrowCell<std::optional<std::pair<ContentBuilder, zox_spec::WindowOptions>>> prefs;
    zox_process::BorrowCell<std::optional<Action>> about;
    zox_process::BorrowCell<std::optional<Action>> updates;
    zox_process::BorrowCell<std::vector<std::pair<std::string, ContentBuilder>>> group_windows;
    zox_process::BorrowCell<std::vector<std::pair<std::string, Action>>> tab_new;
};

Group &group();

} // namespace zox_core::windows
