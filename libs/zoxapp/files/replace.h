#pragma once
// Writing a document back over its file, only while the file still holds
// exactly the bytes the editor last loaded or wrote (known by their
// fingerprint), keeping what the file is: its inode's owner, group, mode, ACL
// and attributes, its other links.
//
// The usual road is atomic: a temporary beside the file takes all of that
// and is renamed over it. Where a new inode cannot be the same file (other
// hard links, an owner or group or attribute it cannot be given) the file is
// written in place, after the whole new text is synced to a copy beside it:
// a crash in the middle leaves that copy, which the next start offers.
// A symbolic link is followed to its final file, and stays a link.
#include "zoxapp/files/fingerprint.h"
#include "zoxapp/files/save_error.h"
#include "zoxapp/files/save_records.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

namespace zoxapp::files {

// Test seams: after the new text is written to the temporary or copy
// (before it takes the target's mode), after it is synced (before the
// target is read again); in place, the reservation of the new length (an
// errno, 0 when done; fallocate without it), and after it (before the
// target is written).
struct ReplaceHooks {
    std::function<void()> after_write;
    std::function<void()> after_sync;
    std::function<int(int fd, off_t length)> reserve;
    std::function<void()> after_reserve;
};

// Blocking. Leftovers of killed saves into the same folder go first, when
// `records` keeps any.
std::expected<void, SaveError> replace(const std::filesystem::path &target, const Fingerprint &expected,
                                       std::string_view bytes, const ReplaceHooks &hooks = {},
                                       const SaveRecords &records = {});

} // namespace zoxapp::files
