#pragma once
// Status items over D-Bus. Each item is an org.kde.StatusNotifierItem with its
// menu as com.canonical.dbusmenu, served on a session-bus connection of its
// own under a name of its own, so the watcher forgets it when it goes. It is
// registered with org.kde.StatusNotifierWatcher whenever a watcher appears;
// while none runs nothing shows it.
#include "platform/appkit/dbus_menu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::appkit {

struct TrayItemState {
    std::string id; // stable across runs
    std::string title;
    std::string tooltip;
    std::string icon_name; // a themed icon; empty for none
    // Straight-alpha RGBA rows, width x height x 4 bytes; empty for none.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
    // A menu only: a primary click shows the menu instead of activating.
    bool is_menu = false;
    std::vector<TrayMenuEntry> menu;
    friend bool operator==(const TrayItemState &, const TrayItemState &) = default;
};

// Called on the main thread after the caller had its answer; each may
// destroy the item.
struct TrayItemHooks {
    std::function<void()> activate;
    std::function<void()> context_menu;
    std::function<void(std::uint64_t action)> chosen;
    std::function<void()> menu_opened;
    std::function<void()> menu_closed;
};

class TrayItem {
public:
    struct Impl;

    TrayItem(TrayItemState state, TrayItemHooks hooks);
    ~TrayItem();
    TrayItem(const TrayItem &) = delete;
    TrayItem &operator=(const TrayItem &) = delete;

    // Tells hosts what changed: title, icon, tooltip, menu properties or layout.
    void update(TrayItemState state);
    const TrayItemState &state() const;
    // The bus name it is served under; empty without a session bus.
    const std::string &bus_name() const;

private:
    std::unique_ptr<Impl> impl_;
};

// IconPixmap's ARGB32 in network byte order (A, R, G, B a pixel) from RGBA.
std::vector<std::uint8_t> argb32_from_rgba(std::span<const std::uint8_t> rgba);
// Whether a StatusNotifierWatcher runs on the session bus now.
bool tray_watcher_present();

} // namespace platform::appkit
