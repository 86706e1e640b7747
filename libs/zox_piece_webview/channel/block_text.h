#pragma once
// The hot path of byte streams: a "$bytes" call written and read without a
// JSON tree, and its base64 decoded by table. A block is some 32 KB of base64;
// the general JSON reader and writer go through it a character at a time, and
// a stream has a thousand blocks and more. Each function gives exactly what the
// general path gives for the texts it takes.
#include "zox_piece_webview/channel/protocol.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_piece_webview::channel {

// The same text as encode_call(id, "$bytes", block_value(method, stream, offset, data, end)).
std::string block_call_text(std::uint64_t id, std::string_view method, std::uint64_t stream,
                            std::uint64_t offset, std::string_view data, bool end);

// A block call as the page script writes it, in its key order and with no
// blanks or escapes: the packet parse_packet would read from it. Nothing for
// any other text, which the general reader then takes.
std::optional<CallPacket> read_block_call(std::string_view text);

// Strict base64: a length of fours, the RFC 4648 alphabet, "=" only as the last
// one or two. Nothing for anything else.
std::optional<std::vector<std::uint8_t>> decode_block_data(std::string_view text);

} // namespace zox_piece_webview::channel
