#pragma once
// The page's requests and what the native side answers them.
#include "zoxapp/files/files.h"
#include "zoxapp/protocol/page.h"

#include "zox_async/coro/async.h"
#include "zox_core/windows/windows.h"

#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zoxapp::protocol {

using Answer = std::expected<nlohmann::json, std::string>;

inline constexpr std::size_t kSettingsLimit = 8192;
inline constexpr std::size_t kTitleLimit = 255;

// A null page means the channel is gone: every request is "Disposed".
zox_async::Async<Answer> handle(SharedPage page, files::SharedFiles files,
                                std::optional<zox_core::windows::WindowHandle> window, std::string method,
                                nlohmann::json value);

// The first `limit` characters of UTF-8 text.
std::string first_characters(std::string_view text, std::size_t limit);

} // namespace zoxapp::protocol
