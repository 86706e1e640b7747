/*
 * Keeps an optional folder in per-thread state, which the setter replaces through a reference and
 * the getter returns, falling back to the system temporary folder while it is empty.
 */
#include "zox_spec/services/present/app_temp_dir.h"

#include "zox_spec/detail/thread_state.h"
#include "zox_spec/services/resource/temp_folder.h"

namespace zox_spec {

namespace {

std::optional<std::filesystem::path> &app_temp_slot() {
    return detail::thread_state().app_temp_dir;
}

} // namespace

std::optional<std::filesystem::path> app_temp_dir() {
    if (auto &folder = app_temp_slot())
        return folder;
    return resource::system_temp_dir();
}

void set_app_temp_dir(std::optional<std::filesystem::path> folder) {
    app_temp_slot() = std::move(folder);
}

} // namespace zox_spec
