/*
 * Wraps the program's current resource folder in a bundle, turning an absent one into an empty
 * path.
 */
#include "zoxapp/res/resource_bundle.h"

#include "zox_spec/services/resource/roots.h"

namespace zoxapp::res {

ResourceBundle ResourceBundle::module() {
    auto folder = zox_spec::resource::Roots::current().resource_dir;
    return ResourceBundle{folder ? *folder : std::filesystem::path()};
}

} // namespace zoxapp::res
