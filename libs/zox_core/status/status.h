#pragma once
// Status-bar items, the application's progress and Dock icon, and whether the
// application keeps running after its last window. While an item's menu is
// open its updates are held back, so the menu never changes under the pointer.
#include "zox_spec/toolkit/app_services.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zox_core::status {

enum class KeepRunning : std::uint8_t { Auto = 0, Always = 1, Never = 2 };

void set_status_item(zox_spec::StatusItemSpec spec);
void remove_status_item(std::string_view id);
std::vector<zox_spec::StatusItemSpec> status_items();
// The ids of the item's menu in menu order, then its own.
std::vector<std::uint64_t> action_ids(const zox_spec::StatusItemSpec &spec);
// Every action id an item shown or held back still uses.
std::vector<std::uint64_t> ids_in_use();
std::uint64_t begin_menu_tracking(std::string_view id);
void end_menu_tracking(std::string_view id, std::uint64_t token);
void send_items();

void set_keep_running(KeepRunning policy);
KeepRunning keep_running_policy();
bool keeps_running();
void sync_keep_running();

void set_app_progress(const zox_spec::AppProgress &progress);
void set_dock_visible(bool visible);

// Forgets the status-bar items, their tracking records and the module's flags.
void reset_status();
// Tells the toolkit again when the policy keeps the application running.
void boot_sync();

} // namespace zox_core::status
