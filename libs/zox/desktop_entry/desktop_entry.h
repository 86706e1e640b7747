#pragma once
// The application's desktop entry with its declared launcher shortcuts as
// desktop actions, so that launchers list them on the icon. An application
// with shortcuts builds a small tool whose main calls write_desktop_entry
// (see zox_desktop_entry in cmake/zox.cmake).
#include "zox/launch/launch.h"

#include "platform/appkit/desktop_actions.h"

#include <optional>
#include <vector>

namespace zox {

// The declared shortcuts, titled from the catalog: the source locale's text,
// and each other locale's where it has its own.
std::vector<platform::appkit::DesktopAction> desktop_actions(const std::optional<AppCatalog> &catalog);

// `<tool> <entry in> <entry out>`: writes the entry with the actions; 0 when
// written, 1 with the reason on stderr.
int write_desktop_entry(int argc, char **argv, const std::optional<AppCatalog> &catalog = std::nullopt);

} // namespace zox
