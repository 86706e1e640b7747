#include "zox_core/shortcuts/declared.h"

namespace zox_core::shortcuts {
namespace {

// Filled by static initialisers, read on the main thread after them.
std::vector<DeclaredList> &lists() {
    static std::vector<DeclaredList> l;
    return l;
}

} // namespace

DeclareLauncherShortcuts::DeclareLauncherShortcuts(DeclaredList shortcuts) {
    lists().push_back(std::move(shortcuts));
}

const std::vector<DeclaredList> &declared_launcher_shortcuts() {
    return lists();
}

} // namespace zox_core::shortcuts
