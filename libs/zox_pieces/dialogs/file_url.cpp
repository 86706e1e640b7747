/*
 * Turns a stored location text into file work, deriving the local path afresh for each request
 * instead of keeping one. Reading and bookmarking start at local_path, and a text that gives no
 * path becomes an error before the disk is touched. read_to_string adds a text check on top of
 * read. read_limited puts read_bounded behind a future, whose first poll starts the job and whose
 * later polls pass its outcome on.
 */
#include "zox_pieces/dialogs/file_url.h"

#include "zox_spec/transfer/uri_list.h"

#include "zox_async/blocking/spawn_blocking.h"

#include "zox_process/text/utf8.h"

namespace zox_pieces::dialogs {

namespace fs = std::filesystem;

std::optional<std::string> FileUrl::file_name() const {
    std::string_view text = text_;
    while (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.remove_suffix(1);
    auto cut = text.find_last_of("/\\");
    std::string_view name = cut == std::string_view::npos ? text : text.substr(cut + 1);
    if (name.empty())
        return std::nullopt;
    return std::string(name);
}

std::optional<fs::path> FileUrl::local_path() const {
    if (text_.size() >= 7 && text_.starts_with("file://")) {
        auto bytes = std::span(reinterpret_cast<const std::uint8_t *>(text_.data()), text_.size());
        // The parser reads a whole list of URIs and may give several paths; the first one counts
        // here.
        auto paths = zox_spec::transfer::file_paths(bytes);
        if (!paths || paths->empty())
            return std::nullopt;
        return fs::path(paths->front());
    }
    if (text_.find("://") != std::string::npos)
        return std::nullopt;
    return fs::path(text_);
}

ReadResult FileUrl::read() const {
    auto path = local_path();
    if (!path)
        return std::unexpected(IoError::of(IoErrorKind::Unsupported, kNotReadable));
    return file_access::fs_read(*path);
}

std::expected<std::string, IoError> FileUrl::read_to_string() const {
    auto bytes = read();
    if (!bytes)
        return std::unexpected(bytes.error());
    std::string text(bytes->begin(), bytes->end());
    if (!zox_process::utf8::is_valid(text))
        return std::unexpected(IoError::of(IoErrorKind::InvalidData));
    return text;
}

ReadResult FileUrl::read_bounded(std::uint64_t limit) const {
    auto path = local_path();
    if (!path)
        return std::unexpected(IoError::of(IoErrorKind::Unsupported));
    // Checked before anything is opened, so a path refused here costs no file access.
    if (!zox_process::utf8::is_valid(path->native()))
        return std::unexpected(IoError::of(IoErrorKind::InvalidInput));
    // Held while the file is open; released on every way out.
    file_access::ScopedRead access;
    return file_access::read_at_most(*path, limit);
}

ReadLimited FileUrl::read_limited(std::uint64_t limit) const {
    return ReadLimited(*this, limit);
}

std::expected<Bytes, IoError> FileUrl::bookmark(bool read_only) const {
    auto path = local_path();
    if (!path || !path->is_absolute() || !zox_process::utf8::is_valid(path->native()))
        return std::unexpected(IoError::of(IoErrorKind::InvalidInput));
    return file_access::make_bookmark(path->native(), read_only);
}

std::expected<ResolvedBookmark, IoError> FileUrl::resolve_bookmark(std::span<const std::uint8_t> bytes) {
    return file_access::resolve_bookmark(bytes);
}

std::ostream &operator<<(std::ostream &out, const FileUrl &url) {
    return out << url.text();
}

zox_async::Poll<ReadResult> ReadLimited::poll(zox_async::Context &cx) {
    // The job gets its own copies of the URL and the limit, so it never reaches back into this
    // future, which may be destroyed while the job runs.
    if (!job_)
        job_.emplace(
            zox_async::spawn_blocking([url = url_, limit = limit_] { return url.read_bounded(limit); }));
    auto polled = job_->poll(cx);
    if (polled.is_pending())
        return zox_async::Poll<ReadResult>::pending();
    auto done = polled.take();
    // Two layers can fail: this one is the pool's own error, while a file error sits inside the
    // result and passes through unchanged below.
    if (!done)
        return zox_async::Poll<ReadResult>::ready(
            std::unexpected(IoError::of(IoErrorKind::Other, std::string(zox_async::message(done.error())))));
    return zox_async::Poll<ReadResult>::ready(std::move(*done));
}

} // namespace zox_pieces::dialogs
