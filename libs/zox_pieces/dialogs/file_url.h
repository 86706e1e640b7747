#pragma once
// A location the file panels gave back: a local path or a URL, kept as the
// text it came as. It knows its file name and local path, reads itself
// (whole, as text, bounded, or bounded on the blocking pool) and makes and
// resolves bookmarks.
#include "zox_pieces/file_access/bookmark.h"
#include "zox_pieces/file_access/files.h"
#include "zox_pieces/file_access/io_error.h"

#include "zox_async/blocking/blocking.h"
#include "zox_async/future/future.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace zox_pieces::dialogs {

using file_access::Bytes;
using file_access::IoError;
using file_access::IoErrorKind;
using file_access::ResolvedBookmark;

using ReadResult = std::expected<Bytes, IoError>;

class ReadLimited;

class FileUrl {
public:
    explicit FileUrl(std::string text) : text_(std::move(text)) {}

    const std::string &text() const { return text_; }

    // The text after the last "/" or "\" once trailing ones are dropped;
    // nothing when that is empty.
    std::optional<std::string> file_name() const;
    // A "file://" URL decoded to its first path (nothing when it gives none);
    // nothing for any other text holding "://"; else the text as a path.
    std::optional<std::filesystem::path> local_path() const;

    // The whole file. Without a local path: Unsupported, "content:// URIs are not directly readable".
    ReadResult read() const;
    // As read, and the bytes must be UTF-8 (else InvalidData).
    std::expected<std::string, IoError> read_to_string() const;
    // Blocks: the file's bytes when there are at most `limit` (else
    // InvalidData, the size checked before reading). Without a local path
    // Unsupported; a path that is not UTF-8 InvalidInput.
    ReadResult read_bounded(std::uint64_t limit) const;
    // read_bounded as a job on the blocking pool, started on the first poll.
    ReadLimited read_limited(std::uint64_t limit) const;

    // A bookmark record of the local file; the path must be absolute and UTF-8 (else InvalidInput).
    std::expected<Bytes, IoError> bookmark(bool read_only) const;
    static std::expected<ResolvedBookmark, IoError> resolve_bookmark(std::span<const std::uint8_t> bytes);

    friend bool operator==(const FileUrl &, const FileUrl &) = default;

private:
    std::string text_;
};

std::ostream &operator<<(std::ostream &out, const FileUrl &url);

inline constexpr const char *kNotReadable = "content:// URIs are not directly readable";

// The future of a bounded read on the blocking pool. A job that panicked or
// never ran gives an error of kind Other carrying the pool's message.
class ReadLimited final : public zox_async::Future<ReadResult> {
public:
    ReadLimited(FileUrl url, std::uint64_t limit) : url_(std::move(url)), limit_(limit) {}
    zox_async::Poll<ReadResult> poll(zox_async::Context &cx) override;

private:
    FileUrl url_;
    std::uint64_t limit_;
    std::optional<zox_async::Blocking<ReadResult>> job_;
};

} // namespace zox_pieces::dialogs
