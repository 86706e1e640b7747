/*
 * Writes and reads bookmark records, which tie a path to the device and inode numbers found there.
 * make_bookmark looks the file up first and then writes the record; resolve_bookmark checks the
 * record piece by piece, cutting each part off the front, and looks the path up only when the
 * whole form fits.
 */
#include "zox_pieces/file_access/bookmark.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

namespace zox_pieces::file_access {

namespace {

constexpr std::string_view kMagic = "zox-bookmark 1\n";

IoError not_a_bookmark() {
    return IoError::of(IoErrorKind::InvalidData, "not a bookmark");
}

// stat follows symbolic links, so the numbers are those of the file a link leads to, and pointing
// the link at another file makes the bookmark stale.
std::expected<struct stat, IoError> look_up(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::unexpected(IoError::of(IoErrorKind::Other, std::strerror(errno)));
    return st;
}

// Takes a number and its end mark off the front: "42 7 r" with a space as mark gives 42 and leaves
// "7 r". A sign, a missing digit or a value beyond 64 bits fails and leaves the text as it was.
bool read_number(std::string_view &text, char end, std::uint64_t &value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr == text.data() || ptr == text.data() + text.size() || *ptr != end)
        return false;
    text.remove_prefix(static_cast<std::size_t>(ptr - text.data()) + 1);
    return true;
}

} // namespace

std::expected<std::vector<std::uint8_t>, IoError> make_bookmark(const std::string &absolute_path,
                                                                bool read_only) {
    auto st = look_up(absolute_path);
    if (!st)
        return std::unexpected(st.error());
    std::string record(kMagic);
    record += std::to_string(static_cast<std::uint64_t>(st->st_dev));
    record += ' ';
    record += std::to_string(static_cast<std::uint64_t>(st->st_ino));
    record += read_only ? " r\n" : " w\n";
    record += absolute_path;
    return std::vector<std::uint8_t>(record.begin(), record.end());
}

std::expected<ResolvedBookmark, IoError> resolve_bookmark(std::span<const std::uint8_t> record) {
    if (record.empty() || record.size() > kMaxBookmarkBytes)
        return std::unexpected(IoError::of(IoErrorKind::InvalidData));
    std::string_view text(reinterpret_cast<const char *>(record.data()), record.size());
    if (!text.starts_with(kMagic))
        return std::unexpected(not_a_bookmark());
    text.remove_prefix(kMagic.size());
    std::uint64_t device = 0, inode = 0;
    if (!read_number(text, ' ', device) || !read_number(text, ' ', inode))
        return std::unexpected(not_a_bookmark());
    if (!(text.starts_with("r\n") || text.starts_with("w\n")))
        return std::unexpected(not_a_bookmark());
    text.remove_prefix(2);
    // A NUL byte would end the path early for stat, which would then look up another path than the
    // one returned.
    if (!text.starts_with('/') || text.find('\0') != std::string_view::npos)
        return std::unexpected(not_a_bookmark());

    ResolvedBookmark resolved;
    resolved.path = std::string(text);
    auto st = look_up(resolved.path);
    if (!st)
        return std::unexpected(st.error());
    // A file replaced by renaming a new one over it has another inode, so it is stale although the
    // path still works.
    resolved.stale =
        static_cast<std::uint64_t>(st->st_dev) != device || static_cast<std::uint64_t>(st->st_ino) != inode;
    return resolved;
}

} // namespace zox_pieces::file_access
