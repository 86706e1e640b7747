#include "zox_core/menu/menu.h"

#include "zox_process/log/log.h"

#include <string>

namespace zox_core::menu {

void dispatch_menu_action(std::uint64_t action) {
    ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_core::menu",
               "menu action " + std::to_string(action) +
                   " has no handler — the build that registered it was disposed and whatever is still wired "
                   "to it (an app menu, a context menu, a nav-bar action) was not updated. The native side "
                   "needs the NEW id.");
}

void reset_menus() {}

} // namespace zox_core::menu
