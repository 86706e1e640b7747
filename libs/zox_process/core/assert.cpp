#include "zox_process/core/assert.h"

#include <string>
#include <string_view>

namespace zox_process::detail {

void assertion_failed(const char *condition, const char *file, int line) {
    // The file's name alone: the build folder's path says nothing to a reader of the log.
    std::string_view path(file);
    if (auto slash = path.rfind('/'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    panic(std::string("assertion failed: ") + condition + " (" + std::string(path) + ":" +
          std::to_string(line) + ")");
}

} // namespace zox_process::detail
