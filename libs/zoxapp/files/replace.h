#pragma once
// Writing a document back over its file, atomically, and only while the file
// still holds exactly the bytes the editor last loaded or wrote.
#include "zoxapp/files/save_error.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <string_view>

namespace zoxapp::files {

// Test seams: after the new text is written (before it takes the target's
// mode), and after it is synced (before the target is read again).
struct ReplaceHooks {
    std::function<void()> after_write;
    std::function<void()> after_sync;
};

// Blocking; the target is changed only by the final rename.
std::expected<void, SaveError> replace(const std::filesystem::path &target, std::string_view expected,
                                       std::string_view bytes, const ReplaceHooks &hooks = {});

} // namespace zoxapp::files
