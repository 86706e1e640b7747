#pragma once
// A dynamic dock shortcut: the URL it opens and its title.
#include <string>

namespace zox_spec {

struct LauncherShortcut {
    std::string url;
    std::string title;

    friend bool operator==(const LauncherShortcut &, const LauncherShortcut &) = default;
};

} // namespace zox_spec
