/*
 * Routes each page request by its method name to the window title, the preferences, the file
 * functions or the shared file state. Success without a value is answered with null, and a failure
 * with one short word, while the cause of a failed open goes to the log.
 */
#include "zoxapp/protocol/protocol.h"

#include "zoxapp/files/open.h"
#include "zoxapp/files/save.h"
#include "zoxapp/spelling/spelling.h"

#include "zox_part_preferences/native/preferences.h"
#include "zox_pieces/dialogs/file_dialogs.h"

namespace zoxapp::protocol {

namespace {

std::unexpected<std::string> fail(const char *word) {
    return std::unexpected(std::string(word));
}

// Opens the chosen files one after another. The first failure ends the loop: files opened before
// it stay open and the rest are not tried. An empty choice answers null.
zox_async::Async<Answer> open_chosen(SharedPage page, files::SharedFiles files) {
    auto chosen = co_await *zox_pieces::dialogs::open_files().into_future();
    for (auto &location : chosen) {
        auto opened = co_await files::open(files, page, location);
        if (!opened) {
            files::log_open_failure(location, opened.error());
            co_return fail("Open");
        }
    }
    co_return nlohmann::json(nullptr);
}

zox_async::Async<Answer> open_recent(SharedPage page, files::SharedFiles files, nlohmann::json value) {
    auto index = files::index_of(value);
    if (!index || *index >= files->recent_list.size())
        co_return fail("Open");
    // A copy, because the open suspends and a "clear" handled meanwhile would empty the list.
    files::FileUrl location = files->recent_list[*index];
    auto opened = co_await files::open(files, page, location);
    if (!opened) {
        files::log_open_failure(location, opened.error());
        co_return fail("Open");
    }
    co_return nlohmann::json(nullptr);
}

} // namespace

// Counts code points, not bytes, so a cut never splits one. With "é!" and a limit of 1, the lead
// byte moves `at` to 1, the continuation byte to 2, and the two bytes of "é" are returned.
std::string first_characters(std::string_view text, std::size_t limit) {
    std::size_t count = 0, at = 0;
    while (at < text.size() && count < limit) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
        ++count;
    }
    return std::string(text.substr(0, at));
}

zox_async::Async<Answer> handle(SharedPage page, files::SharedFiles files,
                                std::optional<zox_core::windows::WindowHandle> window, std::string method,
                                nlohmann::json value) {
    if (!page)
        co_return fail("Disposed");
    if (method == "title") {
        // Without a window, or with a value that is no string, the request changes nothing and
        // still succeeds.
        if (window && value.is_string())
            window->set_title(first_characters(value.get_ref<const std::string &>(), kTitleLimit));
        co_return nlohmann::json(nullptr);
    }
    if (method == "settings") {
        const std::string text = value.dump();
        // The size is checked first, so an oversized text is never stored: 8192 bytes pass, 8193
        // do not. Spelling hears of the settings only once they are stored.
        if (text.size() > kSettingsLimit || !zox_part_preferences::set(files::kSettingsKey, text))
            co_return fail("Settings");
        spelling::settings_changed(value);
        co_return nlohmann::json(nullptr);
    }
    if (method == "open")
        co_return co_await open_chosen(page, files);
    if (method == "recent")
        co_return co_await open_recent(page, files, std::move(value));
    if (method == "save")
        co_return co_await files::save_request(files, std::move(value));
    if (method == "clear") {
        files->recent_list.clear();
        co_return nlohmann::json(nullptr);
    }
    if (method == "forget") {
        auto id = files::index_of(value);
        if (!id)
            co_return fail("Invalid");
        files->entries.erase(*id);
        co_return nlohmann::json(nullptr);
    }
    co_return fail("UnknownMethod");
}

} // namespace zoxapp::protocol
