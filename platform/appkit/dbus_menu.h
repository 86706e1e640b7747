#pragma once
// A menu served as com.canonical.dbusmenu at one object path of a connection.
// The status items serve their menus with it, and the launcher entry its
// quicklist (the menu a dock shows on the application's icon).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern "C" {
typedef struct _GDBusConnection GDBusConnection;
}

namespace platform::appkit {

struct TrayMenuEntry {
    enum class Kind : std::uint8_t { Action, Submenu, Separator };
    Kind kind = Kind::Action;
    std::string title;
    std::uint64_t action = 0; // what `chosen` is called with
    bool enabled = true;
    std::optional<bool> checked; // absent: no check mark
    std::vector<TrayMenuEntry> children;
    friend bool operator==(const TrayMenuEntry &, const TrayMenuEntry &) = default;
};

// Called on the main thread after the caller had its answer; each may
// destroy the menu.
struct DbusMenuHooks {
    std::function<void(std::uint64_t action)> chosen;
    std::function<void()> opened; // once per opening of the root
    std::function<void()> closed;
};

class DbusMenu {
public:
    struct Impl;

    DbusMenu(std::vector<TrayMenuEntry> menu, DbusMenuHooks hooks);
    ~DbusMenu();
    DbusMenu(const DbusMenu &) = delete;
    DbusMenu &operator=(const DbusMenu &) = delete;

    // Serves it at `path` of `conn` (borrowed; it must outlive the serving);
    // false with the reason logged when the path is taken.
    bool serve(GDBusConnection *conn, const char *path);
    void unserve();
    bool served() const;
    // Tells hosts what changed: properties of the same entries, or a new layout.
    void update(std::vector<TrayMenuEntry> menu);
    const std::vector<TrayMenuEntry> &menu() const;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::appkit
