/*
 * Looks a colour up by name in a table and either returns it or panics. The overloads without a
 * table use colors_of(), which is empty for every bundle, so they end in the panic; a caller with
 * colours of its own passes its table.
 */
#include "zoxapp/res/color_resource.h"

#include "zox_process/core/panic.h"

namespace zoxapp::res {

std::span<const NamedColor> colors_of(const ResourceBundle &) {
    return {};
}

// Names must match exactly, and the first of two equal names wins.
std::optional<zox_spec::ink::Ink> find_color(std::string_view name, std::span<const NamedColor> table) {
    for (const auto &entry : table) {
        if (entry.name == name)
            return entry.ink;
    }
    return std::nullopt;
}

zox_spec::ink::Ink color(const ColorResource &resource, std::span<const NamedColor> table) {
    auto found = find_color(resource.name, table);
    if (!found)
        zox_process::panic("no colour named \"" + resource.name + "\" in the bundle " +
                           resource.bundle.folder.string());
    return *found;
}

zox_spec::ink::Ink color(const ColorResource &resource) {
    return color(resource, colors_of(resource.bundle));
}

zox_geometry::Color platform_color(const ColorResource &resource, std::span<const NamedColor> table) {
    return color(resource, table).resolved();
}

zox_geometry::Color platform_color(const ColorResource &resource) {
    return platform_color(resource, colors_of(resource.bundle));
}

} // namespace zoxapp::res
