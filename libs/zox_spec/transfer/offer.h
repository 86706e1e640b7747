#pragma once
// What a drag carries: items, each in several representations, and the
// "application/vnd.zox.transfer" payload that keeps all of them intact.
#include "zox_spec/transfer/item.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zox_spec::transfer {

inline constexpr std::size_t kMaxItems = 256;
inline constexpr std::size_t kMaxRepresentations = 32;
inline constexpr std::size_t kMaxPayloadBytes = 64 * 1024 * 1024;

struct Offer {
    std::vector<Item> items;

    // The payload: "ZOXDND" 0x00 0x01, the item count, then per item its
    // representation count and per representation the MIME length, the data
    // length, the type and the data; every number 32-bit little-endian.
    // Nothing when a count, a type or the 64 MiB size is out of bounds.
    std::optional<Bytes> encode() const;
    // Nothing unless the bytes are exactly one well-formed payload; every
    // bound is checked before anything is allocated for it.
    static std::optional<Offer> decode(std::span<const std::uint8_t> bytes);

    // The distinct types of all items, in the order first seen.
    std::vector<std::string> types() const;
};

} // namespace zox_spec::transfer
