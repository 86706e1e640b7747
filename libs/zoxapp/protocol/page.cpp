/*
 * Forwards each page call and byte stream to the web channel, moving the arguments in, and passes
 * the channel's result or error back unchanged.
 */
#include "zoxapp/protocol/page.h"

namespace zoxapp {

zox_async::Async<CallResult> ChannelPage::call(std::string method, nlohmann::json value, std::uint32_t ms) {
    co_return co_await channel_.request_timeout(std::move(method), std::move(value), ms);
}

zox_async::Async<std::expected<void, ChannelError>> ChannelPage::send_bytes(std::string name,
                                                                            std::string bytes) {
    co_return co_await channel_.send_bytes(std::move(name), std::move(bytes));
}

} // namespace zoxapp
