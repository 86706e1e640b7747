#pragma once
// A named image of a bundle's assets, and the ways to turn it into an image.
// Nothing in the program names one: the bundle declares no image.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "zox_spec/symbol/image_source.h"
#include "zoxapp/res/resource_bundle.h"

namespace zoxapp::res {

struct ImageResource {
    std::string name;
    ResourceBundle bundle;

    ImageResource(std::string name, ResourceBundle bundle)
        : name(std::move(name)), bundle(std::move(bundle)) {}

    bool operator==(const ImageResource &) const = default;
};

// The platform image: the file of that name under the bundle's resource
// folder (its images/, vectors/raster/ or assets/, by exact name or with an
// image extension added). A missing image stops the program with a message
// that names it.
std::filesystem::path platform_image(const ImageResource &resource);

// The description model's image value: the file's bytes. Stops the same way.
zox_spec::ImageSource image(const ImageResource &resource);

} // namespace zoxapp::res

// The name, then the bundle.
template <> struct std::hash<zoxapp::res::ImageResource> {
    std::size_t operator()(const zoxapp::res::ImageResource &resource) const noexcept {
        std::size_t seed = std::hash<std::string>{}(resource.name);
        return zoxapp::res::combine_hash(seed, std::hash<zoxapp::res::ResourceBundle>{}(resource.bundle));
    }
};
