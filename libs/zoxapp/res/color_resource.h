#pragma once
// A named colour of a bundle's assets, and the ways to turn it into a colour.
// Nothing in the program names one: the bundle declares no colour.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zox_geometry/color/color.h"
#include "zox_spec/ink/ink.h"
#include "zoxapp/res/resource_bundle.h"

namespace zoxapp::res {

struct ColorResource {
    std::string name;
    ResourceBundle bundle;

    ColorResource(std::string name, ResourceBundle bundle)
        : name(std::move(name)), bundle(std::move(bundle)) {}

    bool operator==(const ColorResource &) const = default;
};

// One entry of a bundle's colour table: an adaptive colour under its name.
struct NamedColor {
    std::string_view name;
    zox_spec::ink::Ink ink;
};

// The colours a bundle declares; empty, since Linux bundles carry no asset catalog.
std::span<const NamedColor> colors_of(const ResourceBundle &bundle);

// The colour under the resource's name in a table; none when it is missing.
std::optional<zox_spec::ink::Ink> find_color(std::string_view name, std::span<const NamedColor> table);

// The platform colour of the resource, for the palette in use; a missing
// colour stops the program with a message that names it.
zox_geometry::Color platform_color(const ColorResource &resource);
zox_geometry::Color platform_color(const ColorResource &resource, std::span<const NamedColor> table);

// The description model's colour value for the resource (light and dark
// kept); stops the same way.
zox_spec::ink::Ink color(const ColorResource &resource);
zox_spec::ink::Ink color(const ColorResource &resource, std::span<const NamedColor> table);

} // namespace zoxapp::res

// The name, then the bundle.
template <> struct std::hash<zoxapp::res::ColorResource> {
    std::size_t operator()(const zoxapp::res::ColorResource &resource) const noexcept {
        std::size_t seed = std::hash<std::string>{}(resource.name);
        return zoxapp::res::combine_hash(seed, std::hash<zoxapp::res::ResourceBundle>{}(resource.bundle));
    }
};
