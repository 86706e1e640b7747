#pragma once
// Per-thread slots of the shell modules, with their initial values; the shell
// fills them (window drag regions, status items, toolbar chrome, sidebar icons).
#include "zox_geometry/color/color.h"
#include "zox_spec/services/sidetable/sweepers.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zox_toolkit_appkit {

struct ShellSlots {
    // window_chrome
    bool drag_monitor_installed = false;
    std::vector<zox_spec::sidetable::Key> drag_regions;
    // status_item
    bool keep_running = false; // until the keep-running policy sets it
    std::vector<std::string> shown_status_items;
    std::optional<double> dock_progress;
    // toolbar
    std::optional<std::chrono::steady_clock::time_point> chrome_settles_at;
    // the backend root
    std::map<std::string, zox_geometry::Color> nav_icon_fills;
};

ShellSlots &shell_slots();

// True when chrome has settled: no settle time, or the settle time has passed
// (the slot is then cleared).
bool ui_idle_now(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

} // namespace zox_toolkit_appkit
