#pragma once
// The message channel between native code and the page script. Packets move by
// pull: the page only signals, and each evaluation of its exchange function
// carries at most one packet each way.
#include "zox_piece_webview/channel/protocol.h"
#include "zox_piece_webview/eval/js_handle.h"

#include "zox_async/coro/async.h"
#include "zox_async/future/future.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace zox_piece_webview {

struct ChannelError {
    enum class Kind { Disconnected, Busy, TooLarge, Timeout, Invalid, Remote };
    Kind kind = Kind::Disconnected;
    std::string remote; // the page's text for Remote
    friend bool operator==(const ChannelError &, const ChannelError &) = default;
};
std::string display(const ChannelError &error);

using RequestResult = std::expected<nlohmann::json, std::string>;
using RequestHandler = std::function<zox_async::BoxFuture<RequestResult>(const std::string &method,
                                                                         const nlohmann::json &value)>;
using BytesHandler =
    std::function<zox_async::BoxFuture<std::expected<void, std::string>>(channel::WebChunk chunk)>;

// The "file://" address of a folder, ending in "/", as the page sees its own location.
std::string channel_file_url(const std::filesystem::path &dir);

class WebChannel {
public:
    WebChannel();

    void on_request(RequestHandler handler) const;
    // A method whose work waits on the user (a panel) gets its own time limit.
    void set_request_limit(std::string method, std::uint32_t ms) const;
    void on_bytes(BytesHandler handler) const;
    void on_ready(std::function<void(WebChannel)> handler) const;
    void on_disconnect(std::function<void(std::uint64_t)> handler) const;
    // Installed before the page loads: the menu travels with the injection.
    void set_menu(std::vector<channel::DocumentCommand> commands,
                  std::function<void(const channel::DocumentAction &)> handler) const;

    zox_async::Async<std::expected<nlohmann::json, ChannelError>> send(std::string method,
                                                                       nlohmann::json value) const;
    zox_async::Async<std::expected<nlohmann::json, ChannelError>>
    request_timeout(std::string method, nlohmann::json value, std::uint32_t ms) const;
    zox_async::Async<std::expected<void, ChannelError>> send_bytes(std::string method,
                                                                   std::string bytes) const;

    std::optional<std::uint64_t> generation() const;
    bool has_menu() const;

    // Binds to the view whose pages live under the asset directory.
    bool bind(const JsHandle &view, std::string_view asset_dir, bool skip, bool enabled) const;
    // The same with the prefix given ("file:///…/", ending in "/").
    bool bind_prefix(const JsHandle &view, std::string prefix, bool enabled) const;
    // Page scripts turned off or on: off takes the channel away until the next load.
    void set_enabled(bool enabled) const;
    void loaded() const;
    void signal() const;
    void reset() const;
    bool receive(const channel::Packet &packet, std::uint64_t generation) const;

    struct State;

private:
    std::shared_ptr<State> s_;
};

} // namespace zox_piece_webview
