#include "zoxapp/files/open.h"

#include "zoxapp/files/valid_text.h"

#include "zox_core/present/task.h"

namespace zoxapp::files {

namespace {
std::unexpected<std::string> failed() { return std::unexpected(std::string("Open")); }
}

zox_async::Async<std::expected<void, std::string>> open(SharedFiles files, SharedPage page, FileUrl location) {
    if (auto id = files->find(location)) {
        auto answer = co_await page->call("activate", *id, kCallLimitMs);
        if (!answer)
            co_return failed();
        co_return std::expected<void, std::string>{};
    }
    auto name = location.file_name();
    if (!name)
        co_return failed();
    auto read = co_await location.read_limited(kMaxDocumentBytes);
    if (!read)
        co_return failed();
    auto bytes = std::make_shared<const std::string>(read->begin(), read->end());
    read->clear();
    read->shrink_to_fit();
    if (!valid_text(*bytes))
        co_return failed();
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
zox_async::Async<void> delivery(files::SharedFiles files, SharedPage page, std::vector<std::string> paths) {
    for (auto &path : paths) {
        auto opened = co_await files::open(files, page, files::FileUrl(std::move(path)));
        if (!opened)
            (void)co_await page->call("error", "open_error", kCallLimitMs);
    }
}
} // namespace

void deliver(files::SharedFiles files, SharedPage page, std::vector<std::string> paths) {
    (void)zox_core::present::task(delivery(std::move(files), std::move(page), std::move(paths)));
}

} // namespace zoxapp
