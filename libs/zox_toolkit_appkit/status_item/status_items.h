#pragma once
// Status items, the Dock menu, badge and progress. The model is kept,
// reconciled as a status bar would be, for automation and tests; each item is
// also served as a StatusNotifierItem (shown by whatever tray host runs), and
// the count badge, progress and Dock menu go to docks as a launcher entry
// (the menu as its quicklist). The text and dot badges have no carrier: they
// stay in the model.
#include "platform/appkit/icon_image.h"
#include "platform/appkit/launcher_entry.h"
#include "platform/appkit/status_notifier.h"

#include "zox_spec/support/cap.h"
#include "zox_spec/toolkit/app_services.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_toolkit_appkit::status_item {

enum class ImageSource : std::uint8_t { None, Bitmap, Icon };

struct Shown {
    zox_spec::StatusItemSpec spec;
    ImageSource image = ImageSource::None;
    // The icon's image when no bitmap stands in its place (the tooltip describes it).
    std::optional<platform::appkit::IconImage> icon;
    std::uint64_t configured = 0; // how often it was configured
    std::uint64_t token = 0;      // the menu-tracking token while its menu is open
    // Its StatusNotifierItem, shared by the copies reconciling makes.
    std::shared_ptr<platform::appkit::TrayItem> tray;
};

void set_items(const std::vector<zox_spec::StatusItemSpec> &specs);
const std::vector<Shown> &shown();
// A bitmap only when its bytes are exactly width x height x 4, else the icon.
ImageSource image_source(const zox_spec::StatusItemSpec &spec);
// A click: a menu gesture (right button, Control) opens the menu when the item
// has an action; a plain click runs the action.
void click(std::string_view id, bool menu_gesture);
void menu_opened(std::string_view id);
void menu_closed(std::string_view id);
// What a StatusNotifierItem host is told about the item.
platform::appkit::TrayItemState tray_state(const Shown &shown);
// The answers that depend on the session: status items while a watcher runs,
// the count badge and progress while a launcher entry can be sent; none for
// the other capabilities.
std::optional<zox_spec::Support> support(zox_spec::Cap cap);

// Nothing for none, a count of 0 or an empty text; "•" for the dot.
std::optional<std::string> badge_label(const zox_spec::AppBadge &badge);
void set_badge(const zox_spec::AppBadge &badge);
std::optional<std::string> badge();
// None, or the fraction clamped to 0..1 (indeterminate: none with `indeterminate`).
struct Progress {
    bool shown = false;
    bool indeterminate = false;
    double fraction = 0.0;
};
Progress progress_of(const zox_spec::AppProgress &progress);
// The launcher entry for a badge and a progress: a count of 0 and every
// other badge show no count; an indeterminate progress shows no bar.
platform::appkit::LauncherEntry launcher_entry(const zox_spec::AppBadge &badge, const Progress &progress);
void set_progress(const zox_spec::AppProgress &progress);
Progress progress();
void set_dock_menu(const std::vector<zox_spec::MenuItem> &items);
const std::vector<zox_spec::MenuItem> &dock_menu();
void set_dock_visible(bool visible);
bool dock_visible();

} // namespace zox_toolkit_appkit::status_item
