#pragma once
// Static launcher shortcuts, declared by an application or a library as a
// namespace-scope object (so they exist before main) and read in link order.
// The application's desktop entry names them as its actions too.
#include <string>
#include <utility>
#include <vector>

namespace zox_core::shortcuts {

// (URL, title catalog key) pairs.
using DeclaredList = std::vector<std::pair<std::string, std::string>>;

struct DeclareLauncherShortcuts {
    explicit DeclareLauncherShortcuts(DeclaredList shortcuts);
};

// Every declared list, in the order the declarations ran.
const std::vector<DeclaredList> &declared_launcher_shortcuts();

} // namespace zox_core::shortcuts
