#include "zox_spec/a11y/builtin.h"

#include <array>

namespace zox_spec {
namespace {

constexpr std::array<std::string_view, kBuiltinCount> kKeys{
    "zox.container",  "zox.label",          "zox.button",    "zox.toggle",     "zox.slider",
    "zox.text_field", "zox.text_area",      "zox.picker",    "zox.divider",    "zox.scroll",
    "zox.image",      "zox.progress",       "zox.canvas",    "zox.nav",        "zox.nav_page",
    "zox.nav_menu",   "zox.list",           "zox.list_cell", "zox.tree",       "zox.cover",
    "zox.inspector",  "zox.inspector_pane", "zox.split",     "zox.split_pane", "zox.list_item",
};

} // namespace

std::optional<Builtin> builtin_from_key(std::string_view kind) {
    // Every built-in key starts with "zox." and is 7 to 18 bytes long.
    if (kind.size() < 7 || kind.size() > 18 || !kind.starts_with("zox."))
        return std::nullopt;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (kKeys[i] == kind)
            return static_cast<Builtin>(i);
    return std::nullopt;
}

std::string_view builtin_key(Builtin kind) {
    return kKeys[static_cast<std::size_t>(kind)];
}

} // namespace zox_spec
