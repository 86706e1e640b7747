#include "shortcuts.h"

#include "zox_core/shortcuts/declared.h"

#include <array>

namespace shortcut_app {
namespace {

// A URL with characters an Exec line must quote.
const zox_core::shortcuts::DeclareLauncherShortcuts kShortcuts({
    {"shortcutapp://new?kind=note&title=a b", "new-note"},
    {"shortcutapp://recent", "recent"},
});

constexpr std::array kSources = {
    zox_localization::CatalogSource{"en", "new-note = New Note\nrecent = Recent Files\n"},
    zox_localization::CatalogSource{"de", "new-note = Neue Notiz\n"},
};

} // namespace

zox::AppCatalog catalog() {
    return {"en", kSources};
}

} // namespace shortcut_app
