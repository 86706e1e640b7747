/*
 * Supplies the program's folders and decides, segment by segment, which names may be joined onto
 * them.
 */
#include "zox_spec/services/resource/roots.h"

#include "zox_process/storage/resource_folder.h"

namespace zox_spec::resource {

Roots Roots::current() {
    return Roots{zox_process::storage::resource_dir(), zox_process::storage::executable_dir()};
}

bool is_safe_relative_name(std::string_view name) {
    if (name.starts_with('/') || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // Only a whole segment counts: "a/../b" is refused while "a..b" passes. An empty name is one
    // empty segment and passes too.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace zox_spec::resource
