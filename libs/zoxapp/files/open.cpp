#include "zoxapp/files/open.h"

#include "zoxapp/files/valid_text.h"

#include "zox_async/oneshot/oneshot.h"
#include "zox_core/present/task.h"

namespace zoxapp::files {

namespace {
std::unexpected<std::string> failed() { return std::unexpected(std::string("Open")); }

zox_async::Async<void> send_part(SharedPage page, std::string name, std::string bytes, zox_async::Deliver<bool> done) {
    done.send(static_cast<bool>(co_await page->send_bytes(std::move(name), std::move(bytes))));
}

// A large file crosses as several streams side by side: a stream has one block
// in flight, so its time is the page's round trips, which streams running
// together share. Gives how many parts were sent, or 0 on a failure.
zox_async::Async<std::size_t> send_parts(SharedPage page, std::uint64_t id, const std::string &bytes) {
    const std::string name = "open" + std::to_string(id);
    const std::size_t parts = std::max<std::size_t>(1, (bytes.size() + kPartBytes - 1) / kPartBytes);
    if (parts == 1)
        co_return co_await page->send_bytes(name, bytes) ? 1 : 0;
    std::vector<zox_async::Oneshot<bool>> answers;
    for (std::size_t k = 0; k < parts; ++k) {
        auto [deliver, answer] = zox_async::oneshot<bool>();
        answers.push_back(std::move(answer));
        (void)zox_core::present::task(send_part(page, name + "." + std::to_string(k),
                                                bytes.substr(k * kPartBytes, kPartBytes), std::move(deliver)));
    }
    bool ok = true;
    for (auto &answer : answers) {
        auto sent = co_await std::move(answer);
        ok = ok && sent && *sent;
    }
    co_return ok ? parts : 0;
}
} // namespace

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
    const std::size_t parts = co_await send_parts(page, id, *bytes);
    bool ok = parts > 0;
    if (ok) {
        nlohmann::json announce = {{"id", id}, {"name", *name}, {"recent", files->recent()}};
        if (parts > 1)
            announce["parts"] = parts;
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
