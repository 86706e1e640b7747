// Prints the running program's resource roots and the lookups named on the
// command line ("asset:NAME", "image:NAME", "svg:NAME"), for the tests that run
// it from an installed layout.
#include "zox_spec/services/resource/lookup.h"

#include <iostream>
#include <string_view>

int main(int argc, char **argv) {
    using namespace zox_spec::resource;
    const Roots roots = Roots::current();
    std::cout << "exe_dir=" << roots.exe_dir.value_or("").string() << "\n"
              << "resource_dir=" << roots.resource_dir.value_or("").string() << "\n";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const std::size_t colon = arg.find(':');
        if (colon == std::string_view::npos)
            return 2;
        const std::string_view kind = arg.substr(0, colon);
        const std::string_view name = arg.substr(colon + 1);
        std::optional<std::filesystem::path> found;
        if (kind == "asset")
            found = resolve_resource_path(name);
        else if (kind == "image")
            found = resolve_image_file(name);
        else if (kind == "svg")
            found = resolve_vector_svg(name);
        std::cout << arg << "=" << found.value_or("").string() << "\n";
    }
}
