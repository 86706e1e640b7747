/*
 * Takes a location to a document shown in the page. A file already open is only activated;
 * otherwise its text comes from an earlier read-ahead or from a job on the blocking pool, gets an
 * id in `files`, is streamed under that id and then announced. Read-ahead and open meet in two
 * members of `files`: `reading_ahead` marks paths whose read is still wanted, and `read_ahead`
 * holds finished texts until an open takes them.
 */
#include "zoxapp/files/open.h"

#include "zoxapp/files/valid_text.h"

#include "zox_core/present/task.h"

#include "zox_async/blocking/spawn_blocking.h"
#include "zox_process/log/log.h"

#include <filesystem>

namespace zoxapp::files {

namespace {
using Opened = std::expected<void, OpenError>;
using Read = std::expected<ReadText, OpenError>;

std::unexpected<OpenError> failed(std::string step, int code = 0) {
    return std::unexpected(OpenError{std::move(step), code});
}

// The channel's error goes into the step's words, as it has no errno: the code stays 0 and the log
// line gets no strerror part.
std::unexpected<OpenError> refused(std::string step, const ChannelError &error) {
    return failed(std::move(step) + " (" + zox_piece_webview::display(error) + ")");
}

std::unexpected<OpenError> unread(const zox_pieces::dialogs::IoError &error) {
    switch (error.kind) {
    case zox_pieces::dialogs::IoErrorKind::Os:
        return failed("read the file", error.os_code);
    case zox_pieces::dialogs::IoErrorKind::InvalidData:
        return failed("open a file of more than 32 MiB");
    case zox_pieces::dialogs::IoErrorKind::InvalidInput:
        return failed("read a path that is not UTF-8");
    case zox_pieces::dialogs::IoErrorKind::Unsupported:
        return failed("read a location that is not a local file");
    case zox_pieces::dialogs::IoErrorKind::Other:
        break;
    }
    return failed("read the file (" + error.message() + ")");
}

// Read, made a text and checked on the blocking pool: for a large file the
// copy and the check would hold the main thread for tens of milliseconds.
struct ReadTextJob {
    FileUrl location;
    Read operator()() const {
        auto read = location.read_bounded(kMaxDocumentBytes);
        if (!read)
            return unread(read.error());
        std::string bytes(read->begin(), read->end());
        if (!valid_text(bytes))
            return failed("open a file that is not UTF-8 text without zero bytes");
        // Taken before the bytes are moved out on the next line, and from the very bytes the page
        // will get.
        const Fingerprint loaded = Fingerprint::of(bytes);
        return ReadText{std::move(bytes), loaded};
    }
};

// A FIFO or a terminal would hold a pool thread for good: only a regular file is read.
struct ReadAheadJob {
    FileUrl location;
    std::optional<ReadText> operator()() const {
        auto path = location.local_path();
        std::error_code ec;
        if (!path || !std::filesystem::is_regular_file(*path, ec))
            return std::nullopt;
        auto read = ReadTextJob{location}();
        // The reason for a failure is dropped here: the later open finds no text, reads the file
        // itself and reports its own error.
        return read ? std::optional(std::move(*read)) : std::nullopt;
    }
};

// Takes its arguments by value, since the coroutine uses them after the wait. The text is filed
// under `path` as given, so an open finds it only if its location's text() is that same string.
zox_async::Async<void> reading_ahead(SharedFiles files, std::string path) {
    auto pending = zox_async::spawn_blocking(ReadAheadJob{FileUrl(path)});
    auto read = co_await pending;
    // An open that began meanwhile read the file itself.
    if (files->reading_ahead.erase(path) && read && *read)
        files->read_ahead[path] = std::move(**read);
}

// The text read ahead for this location, taken; else nothing, and a read
// still running is left to drop its text.
std::optional<ReadText> take_read_ahead(Files &files, const FileUrl &location) {
    files.reading_ahead.erase(location.text());
    // Extracting removes the entry, so one read-ahead serves one open and a later open reads the
    // file again.
    auto node = files.read_ahead.extract(location.text());
    return node ? std::optional(std::move(node.mapped())) : std::nullopt;
}
} // namespace

void read_ahead(SharedFiles files, std::string path) {
    // A second request while the first is still reading does nothing; after that read has ended, a
    // new request reads again and replaces a text not yet taken.
    if (!files->reading_ahead.insert(path).second)
        return;
    (void)zox_core::present::task(reading_ahead(std::move(files), std::move(path)));
}

zox_async::Async<Opened> open(SharedFiles files, SharedPage page, FileUrl location) {
    if (auto id = files->find(location)) {
        auto answer = co_await page->call("activate", *id, kCallLimitMs);
        if (!answer)
            co_return refused("show the open file in the page", answer.error());
        co_return Opened{};
    }
    auto name = location.file_name();
    if (!name)
        co_return failed("open a location without a file name");
    // Comes after the name check, so a location without a name does not use up a text read ahead.
    std::optional<ReadText> text = take_read_ahead(*files, location);
    if (!text) {
        auto pending = zox_async::spawn_blocking(ReadTextJob{location});
        auto read = co_await pending;
        // Two layers can fail: the outer result says whether the pool ran the job, the inner one
        // whether the file was read and accepted as text.
        if (!read)
            co_return failed("read the file (" + std::string(zox_async::message(read.error())) + ")");
        if (!*read)
            co_return std::unexpected(std::move(read->error()));
        text = std::move(**read);
    }
    // Recorded before streaming because the id names the stream: id 7 sends its bytes as "open7",
    // and the announcement then carries 7 so the page can match them.
    const std::uint64_t id = files->attach(location, text->loaded);
    // The page keeps the text; here only its fingerprint stays.
    auto streamed = co_await page->send_bytes("open" + std::to_string(id), std::move(text->bytes));
    if (!streamed) {
        // Without this the next open would find the id and ask the page to activate a file it
        // never received.
        files->entries.erase(id);
        co_return refused("stream the text to the page", streamed.error());
    }
    nlohmann::json announce = {{"id", id}, {"name", *name}, {"recent", files->recent()}};
    auto announced = co_await page->call("open", std::move(announce), kCallLimitMs);
    if (!announced) {
        files->entries.erase(id);
        co_return refused("announce the file to the page", announced.error());
    }
    co_return Opened{};
}

void log_open_failure(const FileUrl &location, const OpenError &error) {
    zox_process::log::warn("zoxapp::files", "opening `" + location.text() + "`: " + describe(error));
}

} // namespace zoxapp::files
