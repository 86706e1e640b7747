#include "zoxapp/root/deliver.h"

#include "zoxapp/files/open.h"

#include "zox_core/present/task.h"

#include "zox_async/blocking/spawn_blocking.h"

#include <cerrno>
#include <filesystem>

namespace zoxapp {

namespace {

// Whatever a command line names comes here, a FIFO or a terminal too, whose
// read would never end: only a regular file goes on to be read. A named job:
// g++ 12 mishandles a capturing lambda made inside co_await.
struct RegularFileJob {
    files::FileUrl location;
    std::expected<void, files::OpenError> operator()() const {
        auto path = location.local_path();
        if (!path)
            return {}; // the read says why it cannot
        std::error_code ec;
        auto status = std::filesystem::status(*path, ec);
        if (ec)
            return std::unexpected(files::OpenError{"look up the path", ec.value()});
        if (!std::filesystem::is_regular_file(status))
            return std::unexpected(files::OpenError{"open a path that is no regular file", 0});
        return {};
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
        std::expected<void, files::OpenError> opened;
        if (!regular)
            opened = std::unexpected(files::OpenError{
                "look up the path (" + std::string(zox_async::message(regular.error())) + ")", 0});
        else if (!*regular)
            opened = std::unexpected(regular->error());
        else
            opened = co_await files::open(files, page, location);
        if (!opened) {
            files::log_open_failure(location, opened.error());
            (void)co_await page->call("error", open_failure(location), kCallLimitMs);
        }
    }
}

} // namespace

void deliver(files::SharedFiles files, SharedPage page, std::vector<std::string> paths) {
    (void)zox_core::present::task(delivery(std::move(files), std::move(page), std::move(paths)));
}

} // namespace zoxapp
