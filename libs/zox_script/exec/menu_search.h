#pragma once
// Finding menu items for automation: by element id, by title or standard key,
// optionally under a trailing submenu path.
#include "zox_spec/toolbar/menu_item.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zox_script {

struct MenuMatch {
    std::uint64_t action = 0;
    bool enabled = true;
    std::vector<std::string> path; // enclosing submenu titles, outermost first

    friend bool operator==(const MenuMatch &, const MenuMatch &) = default;
};

// Each path segment in two forms: as written, and taken as a message key.
using MenuPath = std::vector<std::pair<std::string, std::string>>;

// The localization key of a standard role's default title; none past the fifteen roles.
std::optional<std::string_view> standard_menu_key(std::uint8_t role);

std::vector<MenuMatch> find_menu_actions(const std::vector<zox_spec::MenuItem> &items,
                                         const std::optional<std::string> &title,
                                         const std::optional<std::string> &key,
                                         const std::optional<std::string> &element_id,
                                         const std::optional<MenuPath> &path);

} // namespace zox_script
