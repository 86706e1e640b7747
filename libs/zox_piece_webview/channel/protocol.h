#pragma once
// The channel's wire format. Packets from the page are outside input: each is
// read into a closed set of shapes, and anything else is refused whole.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace zox_piece_webview::channel {

inline constexpr std::size_t kPacketLimit = 65536; // bytes of a packet's JSON text
inline constexpr std::size_t kCapacity = 16;       // pending or running calls per side
inline constexpr std::size_t kQueueLimit = 48;     // queued packets before the channel resets
inline constexpr std::size_t kBlockSize = 24576;   // bytes of one stream block
inline constexpr std::uint32_t kCallTimeoutMs = 15000;
inline constexpr std::string_view kSignalName = "__zoxChannelSignal";

struct CallPacket {
    std::uint64_t id = 0;
    std::string method;
    nlohmann::json value;
};
struct ReplyPacket {
    std::uint64_t id = 0;
    std::optional<std::string> error; // a text error; else the value (null when absent)
    nlohmann::json value;
};
struct CancelPacket {
    std::uint64_t id = 0;
};
struct EmptyPacket {};
using Packet = std::variant<EmptyPacket, CallPacket, ReplyPacket, CancelPacket>;

// Nothing when the text is over the limit, not JSON, not an object, or not one
// of the packet shapes (a non-integer or negative id, a kind that is no text, a
// call without a text method, an unknown kind).
std::optional<Packet> parse_packet(std::string_view text);

// Written with sorted keys, as the page expects.
std::string encode_call(std::uint64_t id, std::string_view method, const nlohmann::json &value);
std::string encode_reply(std::uint64_t id, const nlohmann::json &value);
std::string encode_error_reply(std::uint64_t id, std::string_view error);
std::string encode_cancel(std::uint64_t id);
// The reply for an incoming call: the value or error, replaced by a "TooLarge"
// error reply when the text would pass the limit.
std::string reply_text(std::uint64_t id, const std::optional<std::string> &error,
                       const nlohmann::json &value);

struct WebChunk {
    std::string method;
    std::uint64_t stream = 0;
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> data;
    bool end = false;
};
// One "$bytes" block; nothing for anything "Invalid".
std::optional<WebChunk> parse_block(const nlohmann::json &value);
nlohmann::json block_value(std::string_view method, std::uint64_t stream, std::uint64_t offset,
                           std::string_view data, bool end);

struct DocumentCommand {
    std::string id;
    std::string label;
    std::optional<std::string> target;
};
struct DocumentAction {
    std::string id;
    std::string target;
    double x = 0, y = 0;
    std::string selection;
    bool truncated = false;
};
std::optional<DocumentAction> parse_action(const nlohmann::json &value);
// The first command with the action's id whose target is absent or the action's.
const DocumentCommand *choose_command(const std::vector<DocumentCommand> &menu, const DocumentAction &action);
std::string menu_json(const std::vector<DocumentCommand> &menu);

// The evaluation texts.
std::string guarded(std::string_view prefix, std::string_view expression);
// The pull reads its packet from `argument` (empty for none): the text stays the
// same from pull to pull, so the engine compiles it once instead of keeping a
// script for every packet.
std::string pull_text(std::uint64_t generation);
std::string injection_text(std::uint64_t generation, std::string_view menu);
// The page half of the channel (page_channel.js beside this file, embedded as
// it is): queues packets and signals; the native side pulls through exchange().
std::string_view page_script();

} // namespace zox_piece_webview::channel
