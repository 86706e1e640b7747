/*
 * Turns an offer into one flat payload and back. `encode` walks the items twice, first to check
 * and measure, then to write; `decode` walks the bytes once through `Reader` and gives up at the
 * first count, length or type that does not fit. Both apply the same limits and `acceptable_type`,
 * so `decode` takes whatever `encode` writes.
 */
#include "zox_spec/transfer/offer.h"

#include "zox_spec/transfer/mime.h"

#include "zox_process/text/utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace zox_spec::transfer {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'Z', 'O', 'X', 'D', 'N', 'D', 0x00, 0x01};

void put_u32(Bytes &out, std::uint32_t v) {
    // Low byte first, whatever the host's byte order: 258 is written as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Reads the payload front to back; every read is bounds-checked.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - pos_; }

    std::optional<std::uint32_t> u32() {
        if (remaining() < 4)
            return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | bytes_[pos_ + static_cast<std::size_t>(i)];
        pos_ += 4;
        return v;
    }

    // The caller checks `n` against `remaining()` first, because `subspan` past the end is
    // undefined behaviour. The result is a view into the payload, not a copy.
    std::span<const std::uint8_t> take(std::size_t n) {
        auto part = bytes_.subspan(pos_, n);
        pos_ += n;
        return part;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// An offer cannot list the payload's own type among its representations.
bool acceptable_type(std::string_view mime) {
    return valid_mime(mime) && mime != kTransferMime;
}

} // namespace

std::optional<Bytes> Offer::encode() const {
    if (items.empty() || items.size() > kMaxItems)
        return std::nullopt;
    // Check every bound and find the size first, so nothing is allocated for
    // an offer that cannot be written.
    std::size_t total = kMagic.size() + 4;
    for (const Item &item : items) {
        const auto &reps = item.representations;
        if (reps.empty() || reps.size() > kMaxRepresentations)
            return std::nullopt;
        total += 4;
        std::unordered_set<std::string_view> seen;
        for (const Representation &r : reps) {
            if (!acceptable_type(r.mime) || !seen.insert(r.mime).second)
                return std::nullopt;
            std::size_t size = r.data->size();
            // Testing `size` alone first keeps the sum from wrapping around. The 8 covers the two
            // length fields: one item with "text/plain" and 5 data bytes comes to 12 + 4 + 8 + 10
            // + 5 = 39 bytes.
            if (size > kMaxPayloadBytes || total + 8 + r.mime.size() + size > kMaxPayloadBytes)
                return std::nullopt;
            total += 8 + r.mime.size() + size;
        }
    }
    Bytes out;
    out.reserve(total);
    out.insert(out.end(), kMagic.begin(), kMagic.end());
    // The narrowing casts in this pass lose nothing, since the first pass held every count and
    // length to its limit.
    put_u32(out, static_cast<std::uint32_t>(items.size()));
    for (const Item &item : items) {
        put_u32(out, static_cast<std::uint32_t>(item.representations.size()));
        for (const Representation &r : item.representations) {
            put_u32(out, static_cast<std::uint32_t>(r.mime.size()));
            put_u32(out, static_cast<std::uint32_t>(r.data->size()));
            out.insert(out.end(), r.mime.begin(), r.mime.end());
            out.insert(out.end(), r.data->begin(), r.data->end());
        }
    }
    return out;
}

std::optional<Offer> Offer::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxPayloadBytes || bytes.size() < kMagic.size() + 4)
        return std::nullopt;
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return std::nullopt;
    Reader in(bytes.subspan(kMagic.size()));
    // The length check above leaves at least these four bytes, so the result is never empty.
    std::uint32_t item_count = *in.u32();
    if (item_count == 0 || item_count > kMaxItems)
        return std::nullopt;
    // Each item needs at least its count and one representation header.
    if (in.remaining() / 12 < item_count)
        return std::nullopt;
    Offer offer;
    offer.items.reserve(item_count);
    for (std::uint32_t i = 0; i < item_count; ++i) {
        auto rep_count = in.u32();
        if (!rep_count || *rep_count == 0 || *rep_count > kMaxRepresentations)
            return std::nullopt;
        // Two length fields are the least a representation takes: with 20 bytes left, a count of 3
        // is refused before `reserve` sees it.
        if (in.remaining() / 8 < *rep_count)
            return std::nullopt;
        Item item;
        item.representations.reserve(*rep_count);
        for (std::uint32_t k = 0; k < *rep_count; ++k) {
            auto mime_length = in.u32();
            auto data_length = in.u32();
            if (!mime_length || !data_length)
                return std::nullopt;
            if (*mime_length > kMaxMimeLength || *mime_length > in.remaining())
                return std::nullopt;
            auto type_bytes = in.take(*mime_length);
            std::string_view type(reinterpret_cast<const char *>(type_bytes.data()), type_bytes.size());
            if (!zox_process::utf8::is_valid(type) || !acceptable_type(type))
                return std::nullopt;
            // `Item::get` would only ever find the first of two equal types, so a repeat is
            // refused, as in `encode`.
            for (const Representation &earlier : item.representations)
                if (earlier.mime == type)
                    return std::nullopt;
            if (*data_length > in.remaining())
                return std::nullopt;
            auto data = in.take(*data_length);
            // Copied out, so the offer does not depend on `bytes` after the return.
            item.representations.emplace_back(std::string(type), Bytes(data.begin(), data.end()));
        }
        offer.items.push_back(std::move(item));
    }
    if (in.remaining() != 0)
        return std::nullopt;
    return offer;
}

std::vector<std::string> Offer::types() const {
    std::vector<std::string> types;
    // The views point into the items rather than into `types`, whose strings may move as it grows.
    std::unordered_set<std::string_view> seen;
    for (const Item &item : items)
        for (const Representation &r : item.representations)
            if (seen.insert(r.mime).second)
                types.push_back(r.mime);
    return types;
}

} // namespace zox_spec::transfer
