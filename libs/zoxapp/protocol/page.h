#pragma once
// What the native side says to the editor page: calls with a time limit and
// byte streams. The channel is the real page; tests put a model in its place.
#include "zox_piece_webview/channel/web_channel.h"

#include "zox_async/coro/async.h"

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace zoxapp {

using zox_piece_webview::ChannelError;
using CallResult = std::expected<nlohmann::json, ChannelError>;

inline constexpr std::uint32_t kCallLimitMs = 15'000;
// Panels and 32 MiB writes wait on the user and the disk, not on the page.
inline constexpr std::uint32_t kLongLimitMs = 600'000;

class Page {
public:
    virtual ~Page() = default;
    virtual zox_async::Async<CallResult> call(std::string method, nlohmann::json value, std::uint32_t ms) = 0;
    virtual zox_async::Async<std::expected<void, ChannelError>> send_bytes(std::string name,
                                                                           std::string bytes) = 0;
};

using SharedPage = std::shared_ptr<Page>;

class ChannelPage final : public Page {
public:
    explicit ChannelPage(zox_piece_webview::WebChannel channel) : channel_(std::move(channel)) {}
    zox_async::Async<CallResult> call(std::string method, nlohmann::json value, std::uint32_t ms) override;
    zox_async::Async<std::expected<void, ChannelError>> send_bytes(std::string name,
                                                                   std::string bytes) override;
    const zox_piece_webview::WebChannel &channel() const { return channel_; }

private:
    zox_piece_webview::WebChannel channel_;
};

} // namespace zoxapp
