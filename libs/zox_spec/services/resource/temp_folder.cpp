#include "zox_spec/services/resource/temp_folder.h"

#include "zox_spec/services/environment/environment.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zox_spec::resource {

namespace {

bool is_own_private_dir(const std::string &path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 07777) == 0700;
}

} // namespace

std::optional<std::filesystem::path> system_temp_dir() {
    // A relative value is invalid by the XDG rules and would depend on the working folder.
    if (auto runtime = env_text("XDG_RUNTIME_DIR"); runtime && runtime->starts_with('/'))
        return std::filesystem::path(*runtime);
    return ensure_private_dir("/tmp/zox-" + std::to_string(getuid()));
}

std::optional<std::filesystem::path> ensure_private_dir(const std::filesystem::path &folder) {
    const std::string &path = folder.native();
    if (mkdir(path.c_str(), 0700) == 0) {
        // The process mask may have narrowed the mode; set it exactly, but only on what lstat shows is ours.
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
            chmod(path.c_str(), 0700);
    } else if (errno != EEXIST) {
        return std::nullopt;
    }
    if (!is_own_private_dir(path))
        return std::nullopt;
    return folder;
}

} // namespace zox_spec::resource
