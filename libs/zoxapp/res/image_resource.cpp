/*
 * Resolves an image name to a file inside the bundle's folder, then reads that file's bytes whole.
 * A failed lookup and a failed open end in the same panic.
 */
#include "zoxapp/res/image_resource.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "zox_process/core/panic.h"
#include "zox_spec/services/resource/lookup.h"
#include "zox_spec/services/resource/roots.h"

namespace zoxapp::res {

namespace {

// Never returns, so platform_image() reaches its dereference only with a file found.
[[noreturn]] void missing(const ImageResource &resource) {
    zox_process::panic("no image named \"" + resource.name + "\" in the bundle " +
                       resource.bundle.folder.string());
}

} // namespace

std::filesystem::path platform_image(const ImageResource &resource) {
    // Only the bundle's own folder: an image is never taken from beside the executable.
    zox_spec::resource::Roots roots;
    if (!resource.bundle.folder.empty())
        roots.resource_dir = resource.bundle.folder;
    auto file = zox_spec::resource::resolve_image_file(resource.name, roots);
    if (!file)
        missing(resource);
    return *file;
}

zox_spec::ImageSource image(const ImageResource &resource) {
    auto file = platform_image(resource);
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that was found but cannot be opened has its fail bit set without the end-of-file bit,
    // and stops here. An empty file passes and gives no bytes.
    if (!in.good() && !in.eof())
        missing(resource);
    return zox_spec::ImageSource::from(std::move(bytes));
}

} // namespace zoxapp::res
