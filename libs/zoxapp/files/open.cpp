#include "zoxapp/files/open.h"

#include "zoxapp/files/valid_text.h"

#include "zox_core/present/task.h"

#include "zox_async/blocking/spawn_blocking.h"

#include <filesystem>

namespace zoxapp::files {

namespace {
std::unexpected<std::string> failed() {
    return std::unexpected(std::string("Open"));
}

// Read, made a text and checked on the blocking pool: for a large file the
// copy and the check would hold the main thread for tens of milliseconds.
// Null when the file cannot be read or is not a text.
struct ReadTextJob {
    FileUrl location;
    Loaded operator()() const {
        auto read = location.read_bounded(kMaxDocumentBytes);
        if (!read)
            return nullptr;
        auto bytes = std::make_shared<const std::string>(read->begin(), read->end());
        return valid_text(*bytes) ? bytes : nullptr;
    }
};
} // namespace

zox_async::Async<std::expected<void, std::string>> open(SharedFiles files, SharedPage page,
                                                        FileUrl location) {
    if (auto id = files->find(location)) {
        auto answer = co_await page->call("activate", *id, kCallLimitMs);
        if (!answer)
            co_return failed();
        co_return std::expected<void, std::string>{};
    }
    auto name = location.file_name();
    if (!name)
        co_return failed();
    auto pending = zox_async::spawn_blocking(ReadTextJob{location});
    auto read = co_await pending;
    if (!read || !*read)
        co_return failed();
    Loaded bytes = std::move(*read);
    const std::uint64_t id = files->attach(location, bytes);
    bool ok = static_cast<bool>(co_await page->send_bytes("open" + std::to_string(id), *bytes));
    if (ok) {
        nlohmann::json announce = {{"id", id}, {"name", *name}, {"recent", files->recent()}};
        ok = static_cast<bool>(co_await page->call("open", std::move(announce), kCallLimitMs));
    }
    if (!ok) {
        files->entries.erase(id);
        co_return failed();
    }
    co_return std::expected<void, std::string>{};
}

} // namespace zoxapp::files

namespace zoxapp {

namespace {

// Whatever a command line names comes here, a FIFO or a terminal too, whose
// read would never end: only a regular file goes on to be read. A named job:
// g++ 12 mishandles a capturing lambda made inside co_await.
struct RegularFileJob {
    files::FileUrl location;
    bool operator()() const {
        auto path = location.local_path();
        if (!path)
            return true; // the read says why it cannot
        std::error_code ec;
        return std::filesystem::is_regular_file(*path, ec);
    }
};

nlohmann::json open_failure(const files::FileUrl &location) {
    return {{"key", "open_error"}, {"name", location.file_name().value_or(location.text())}};
}

zox_async::Async<void> delivery(files::SharedFiles files, SharedPage page, std::vector<std::string> paths) {
    for (auto &path : paths) {
        files::FileUrl location(std::move(path));
        auto pending = zox_async::spawn_blocking(RegularFileJob{location});
        auto regular = co_await pending;
        bool opened = false;
        if (regular && *regular)
            opened = static_cast<bool>(co_await files::open(files, page, location));
        if (!opened)
            (void)co_await page->call("error", open_failure(location), kCallLimitMs);
    }
}

} // namespace

void deliver(files::SharedFiles files, SharedPage page, std::vector<std::string> paths) {
    (void)zox_core::present::task(delivery(std::move(files), std::move(page), std::move(paths)));
}

} // namespace zoxapp
