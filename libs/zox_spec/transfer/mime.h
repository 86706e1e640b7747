#pragma once
// MIME types accepted in drags and the type of the payload itself.
#include <cstddef>
#include <string_view>

namespace zox_spec::transfer {

// The payload that carries a whole offer between nodes of one application.
inline constexpr std::string_view kTransferMime = "application/vnd.zox.transfer";
inline constexpr std::string_view kUriListMime = "text/uri-list";
inline constexpr std::size_t kMaxMimeLength = 255;

// "type/subtype" of letters, digits and ! # $ & + - . ^ _, at most 255 bytes;
// no parameters, no wildcards, no case folding.
bool valid_mime(std::string_view mime);

} // namespace zox_spec::transfer
