/*
 * Recognises an encoded image by its leading bytes and reads its pixel size straight from the
 * header. The size query sniffs first and then picks a reader for the format found, so those
 * readers can rely on the signature having matched. The helpers that assemble integers do no
 * bounds check, so the length must be compared with the last offset read before they are called.
 */
#include "zox_spec/symbol/image_format.h"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace zox_spec {
namespace {

using Bytes = std::span<const std::uint8_t>;

// The length test comes first, so memcmp is not reached when the buffer is too short.
bool starts(Bytes b, std::size_t at, std::string_view sig) {
    return b.size() >= at + sig.size() && std::memcmp(b.data() + at, sig.data(), sig.size()) == 0;
}

std::uint32_t be16(Bytes b, std::size_t at) {
    return std::uint32_t(b[at]) << 8 | b[at + 1];
}
std::uint32_t le16(Bytes b, std::size_t at) {
    return std::uint32_t(b[at + 1]) << 8 | b[at];
}
std::uint32_t be32(Bytes b, std::size_t at) {
    return be16(b, at) << 16 | be16(b, at + 2);
}
std::uint32_t le24(Bytes b, std::size_t at) {
    return std::uint32_t(b[at + 2]) << 16 | le16(b, at);
}
std::uint32_t le32(Bytes b, std::size_t at) {
    return le16(b, at + 2) << 16 | le16(b, at);
}

std::optional<PixelSize> jpeg_size(Bytes b) {
    const std::size_t n = b.size();
    std::size_t p = 2;
    // Nine bytes must remain because a frame header's width ends at p + 8.
    while (n >= p + 9) {
        if (b[p] != 0xFF) {
            p += 1;
            continue;
        }
        const std::uint8_t c = b[p + 1];
        // Fill bytes and markers that carry no length. One step is enough: the marker code left
        // behind is then skipped as a byte other than FF.
        if (c == 0xFF || (c >= 0xD0 && c <= 0xD9) || c == 0x01) {
            p += 1;
        } else if (c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC) {
            // The frame header stores height before width. C4, C8 and CC fall in the same range
            // but are not frame headers.
            return PixelSize{be16(b, p + 7), be16(b, p + 5)};
        } else {
            // The stored length includes its own two bytes but not the marker, so 16 moves p by
            // 18. Even a zero length advances, so the loop ends.
            p += be16(b, p + 2) + 2;
        }
    }
    return std::nullopt;
}

std::optional<PixelSize> webp_size(Bytes b) {
    const std::size_t n = b.size();
    if (n <= 15 || !starts(b, 12, "VP8"))
        return std::nullopt;
    switch (b[15]) {
    case ' ':
        if (n < 30)
            return std::nullopt;
        // The upper two bits of each field are a scaling hint, not size.
        return PixelSize{le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF};
    case 'L':
        if (n <= 24)
            return std::nullopt;
        // Two 14-bit fields, each stored minus one, are packed low bits first: bytes 0F 40 00 00
        // give 16 × 2.
        return PixelSize{(b[21] | std::uint32_t(b[22] & 0x3F) << 8) + 1,
                         ((b[22] >> 6) | std::uint32_t(b[23]) << 2 | std::uint32_t(b[24] & 0x0F) << 10) + 1};
    case 'X':
        if (n < 30)
            return std::nullopt;
        return PixelSize{le24(b, 24) + 1, le24(b, 27) + 1};
    default:
        return std::nullopt;
    }
}

std::uint32_t magnitude(std::uint32_t bits) {
    const auto v = static_cast<std::int32_t>(bits);
    // |INT32_MIN| still fits in 32 unsigned bits.
    return v < 0 ? 0u - bits : bits;
}

} // namespace

std::optional<ImageFormat> sniff_image_format(Bytes b) {
    const std::size_t n = b.size();
    if (n >= 8 && starts(b, 0, "\x89PNG\r\n\x1a\n"))
        return ImageFormat::Png;
    if (n < 3) {
        if (n == 2 && starts(b, 0, "BM"))
            return ImageFormat::Bmp;
        return std::nullopt;
    }
    if (starts(b, 0, "\xFF\xD8\xFF"))
        return ImageFormat::Jpeg;
    if (n >= 6 && (starts(b, 0, "GIF87a") || starts(b, 0, "GIF89a")))
        return ImageFormat::Gif;
    if (starts(b, 0, "BM"))
        return ImageFormat::Bmp;
    if (n == 3)
        return std::nullopt;
    // The explicit length keeps the zero byte, which would otherwise end the text early.
    if (starts(b, 0, std::string_view("II\x2A\x00", 4)) || starts(b, 0, std::string_view("MM\x00\x2A", 4)))
        return ImageFormat::Tiff;
    if (n < 12)
        return std::nullopt;
    if (starts(b, 0, "RIFF") && starts(b, 8, "WEBP"))
        return ImageFormat::Webp;
    if (starts(b, 4, "ftyp")) {
        // Only the major brand at offset 8 is compared; the compatible brands after it are not
        // searched.
        for (std::string_view brand : {"heic", "heix", "mif1", "msf1"})
            if (starts(b, 8, brand))
                return ImageFormat::Heif;
    }
    return std::nullopt;
}

std::optional<PixelSize> image_dimensions(Bytes b) {
    auto format = sniff_image_format(b);
    if (!format)
        return std::nullopt;
    const std::size_t n = b.size();
    switch (*format) {
    case ImageFormat::Png:
        if (n < 24)
            return std::nullopt;
        return PixelSize{be32(b, 16), be32(b, 20)};
    case ImageFormat::Jpeg:
        return jpeg_size(b);
    case ImageFormat::Webp:
        return webp_size(b);
    case ImageFormat::Gif:
        if (n < 10)
            return std::nullopt;
        return PixelSize{le16(b, 6), le16(b, 8)};
    case ImageFormat::Bmp:
        if (n < 26)
            return std::nullopt;
        return PixelSize{magnitude(le32(b, 18)), magnitude(le32(b, 22))};
    case ImageFormat::Tiff:
    case ImageFormat::Heif:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace zox_spec
