#include "zox_script/png/png.h"

#include <algorithm>
#include <cstdlib>

namespace zox_script::png {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Fault = std::unexpected<std::string>;

constexpr std::size_t kReserveCap = 64u << 20;

struct BitReader {
    std::span<const std::uint8_t> in;
    std::size_t pos = 0;
    std::uint32_t buffer = 0;
    int count = 0;

    // At least n bits buffered (n up to 24); false when the input ends first.
    bool fill(int n) {
        while (count < n) {
            if (pos >= in.size())
                return false;
            buffer |= std::uint32_t(in[pos++]) << count;
            count += 8;
        }
        return true;
    }

    // False when the input ran out.
    bool bits(int n, std::uint32_t &out) {
        while (count < n) {
            if (pos >= in.size())
                return false;
            buffer |= std::uint32_t(in[pos++]) << count;
            count += 8;
        }
        out = n == 0 ? 0 : buffer & ((1u << n) - 1);
        buffer = n == 32 ? 0 : buffer >> n;
        count -= n;
        return true;
    }
};

struct Huffman {
    static constexpr int kFastBits = 9;
    // For each kFastBits-bit look-ahead (first bit lowest): the symbol and its
    // code length when the bit-at-a-time decode below settles within those
    // bits, else length 0 (take the slow path). Built by running that very
    // decode, so both paths always agree.
    struct Fast {
        std::uint16_t symbol = 0;
        std::uint8_t length = 0;
    };
    std::array<std::uint16_t, 16> count{};
    std::vector<std::uint16_t> symbol;
    std::array<Fast, 1u << kFastBits> fast{};

    explicit Huffman(std::span<const std::uint8_t> lengths) : symbol(lengths.size(), 0) {
        for (std::uint8_t l : lengths)
            ++count[l & 15];
        count[0] = 0;
        std::array<std::uint16_t, 16> offset{};
        for (int l = 1; l < 15; ++l)
            offset[l + 1] = std::uint16_t(offset[l] + count[l]);
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            std::uint8_t l = lengths[s] & 15;
            // Over-subscribed sets can push offsets past the list: such entries are never written.
            if (l != 0 && offset[l] < symbol.size())
                symbol[offset[l]++] = std::uint16_t(s);
            else if (l != 0)
                ++offset[l];
        }
        for (std::uint32_t bits = 0; bits < fast.size(); ++bits) {
            int code = 0, first = 0, index = 0;
            for (int len = 1; len <= kFastBits; ++len) {
                code |= int((bits >> (len - 1)) & 1);
                int n = count[len];
                if (code - n < first) {
                    std::size_t at = std::size_t(index + (code - first));
                    if (at < symbol.size())
                        fast[bits] = {symbol[at], std::uint8_t(len)};
                    break;
                }
                index += n;
                first = (first + n) << 1;
                code <<= 1;
            }
        }
    }

    std::expected<std::uint16_t, std::string> decode(BitReader &in) const {
        if (in.fill(kFastBits)) {
            const Fast &f = fast[in.buffer & ((1u << kFastBits) - 1)];
            if (f.length) {
                in.buffer >>= f.length;
                in.count -= f.length;
                return f.symbol;
            }
        }
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= 15; ++len) {
            std::uint32_t bit;
            if (!in.bits(1, bit))
                return Fault("deflate data ran out");
            code |= int(bit);
            int n = count[len];
            if (code - n < first) {
                std::size_t at = std::size_t(index + (code - first));
                if (at >= symbol.size())
                    return Fault("bad Huffman symbol");
                return symbol[at];
            }
            index += n;
            first += n;
            first <<= 1;
            code <<= 1;
        }
        return Fault("bad Huffman code");
    }
};

constexpr std::uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                       33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                       1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

std::expected<void, std::string> codes(BitReader &in, Bytes &out, const Huffman &lit, const Huffman &dist,
                                       std::uint64_t wanted) {
    while (out.size() < wanted) {
        auto sym = lit.decode(in);
        if (!sym)
            return Fault(sym.error());
        if (*sym < 256) {
            out.push_back(std::uint8_t(*sym));
            continue;
        }
        if (*sym == 256)
            return {};
        std::size_t li = *sym - 257;
        if (li >= 29)
            return Fault("bad length code");
        std::uint32_t extra;
        if (!in.bits(kLengthExtra[li], extra))
            return Fault("deflate data ran out");
        std::size_t length = kLengthBase[li] + extra;
        auto ds = dist.decode(in);
        if (!ds)
            return Fault(ds.error());
        if (*ds >= 30)
            return Fault("bad distance code");
        if (!in.bits(kDistExtra[*ds], extra))
            return Fault("deflate data ran out");
        std::size_t distance = kDistBase[*ds] + extra;
        if (distance > out.size())
            return Fault("distance before the start");
        std::size_t from = out.size() - distance;
        for (std::size_t i = 0; i < length; ++i)
            out.push_back(out[from + i]);
    }
    return {};
}

std::expected<void, std::string> dynamic_block(BitReader &in, Bytes &out, std::uint64_t wanted) {
    std::uint32_t hlit, hdist, hclen;
    if (!in.bits(5, hlit) || !in.bits(5, hdist) || !in.bits(4, hclen))
        return Fault("deflate data ran out");
    hlit += 257;
    hdist += 1;
    hclen += 4;
    static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> cl{};
    for (std::uint32_t i = 0; i < hclen; ++i) {
        std::uint32_t v;
        if (!in.bits(3, v))
            return Fault("deflate data ran out");
        cl[kOrder[i]] = std::uint8_t(v);
    }
    Huffman cl_table(cl);
    std::vector<std::uint8_t> lengths(hlit + hdist, 0);
    std::size_t n = 0;
    while (n < lengths.size()) {
        auto sym = cl_table.decode(in);
        if (!sym)
            return Fault(sym.error());
        if (*sym < 16) {
            lengths[n++] = std::uint8_t(*sym);
            continue;
        }
        std::uint8_t value = 0;
        std::uint32_t repeat;
        if (*sym == 16) {
            if (n == 0)
                return Fault("repeat with no previous length");
            value = lengths[n - 1];
            if (!in.bits(2, repeat))
                return Fault("deflate data ran out");
            repeat += 3;
        } else if (*sym == 17) {
            if (!in.bits(3, repeat))
                return Fault("deflate data ran out");
            repeat += 3;
        } else {
            if (!in.bits(7, repeat))
                return Fault("deflate data ran out");
            repeat += 11;
        }
        if (n + repeat > lengths.size())
            return Fault("too many code lengths");
        std::fill_n(lengths.begin() + std::ptrdiff_t(n), repeat, value);
        n += repeat;
    }
    std::span<const std::uint8_t> all(lengths);
    Huffman lit(all.first(hlit));
    Huffman dist(all.subspan(hlit));
    return codes(in, out, lit, dist, wanted);
}

std::uint32_t be32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint8_t paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return std::uint8_t(a);
    if (pb <= pc)
        return std::uint8_t(b);
    return std::uint8_t(c);
}

// Reconstructs one stored row (filter byte first) over the previous row.
std::expected<void, std::string> unfilter(const std::uint8_t *stored, std::size_t stride, std::size_t bpp,
                                          const Bytes &prior, Bytes &row) {
    const std::uint8_t filter = stored[0];
    const std::uint8_t *src = stored + 1;
    const std::uint8_t *up = prior.data();
    std::uint8_t *out = row.data();
    const std::size_t lead = std::min(bpp, stride);
    switch (filter) {
    case 0:
        std::copy(src, src + stride, out);
        break;
    case 1:
        std::copy(src, src + lead, out);
        for (std::size_t j = lead; j < stride; ++j)
            out[j] = std::uint8_t(src[j] + out[j - bpp]);
        break;
    case 2:
        for (std::size_t j = 0; j < stride; ++j)
            out[j] = std::uint8_t(src[j] + up[j]);
        break;
    case 3:
        for (std::size_t j = 0; j < lead; ++j)
            out[j] = std::uint8_t(src[j] + up[j] / 2);
        for (std::size_t j = lead; j < stride; ++j)
            out[j] = std::uint8_t(src[j] + (int(out[j - bpp]) + int(up[j])) / 2);
        break;
    case 4:
        for (std::size_t j = 0; j < lead; ++j)
            out[j] = std::uint8_t(src[j] + paeth(0, up[j], 0));
        for (std::size_t j = lead; j < stride; ++j)
            out[j] = std::uint8_t(src[j] + paeth(out[j - bpp], up[j], up[j - bpp]));
        break;
    default:
        return Fault("PNG filter " + std::to_string(filter));
    }
    return {};
}

struct Layout {
    std::size_t stride = 0;
    std::size_t bpp = 0;
};

// Stride and the stored length of `rows` rows, in checked 64-bit arithmetic.
std::expected<Layout, std::string> layout_of(const Png &png, std::uint64_t rows, std::uint64_t &needed) {
    std::uint64_t bpp = std::uint64_t(png.channels) * png.sample_bytes;
    std::uint64_t stride = std::uint64_t(png.width) * bpp; // below 2^32 * 8
    needed = rows * (stride + 1); // rows ≤ 2^32: below 2^68 only when stride is huge
    if (stride + 1 != 0 && needed / (stride + 1) != rows)
        return Fault("PNG too large");
    // The two row buffers are allocated even for an image with no rows.
    if (needed > kMaxImageBytes || stride + 1 > kMaxImageBytes)
        return Fault("PNG too large");
    return Layout{std::size_t(stride), std::size_t(bpp)};
}

} // namespace

std::expected<Bytes, std::string> inflate_up_to(std::span<const std::uint8_t> data, std::uint64_t wanted) {
    Bytes out;
    out.reserve(std::size_t(std::min<std::uint64_t>(wanted, kReserveCap)));
    BitReader in{data};
    while (out.size() < wanted) {
        std::uint32_t final_block, type;
        if (!in.bits(1, final_block) || !in.bits(2, type))
            return Fault("deflate data ran out");
        if (type == 0) {
            // Whole bytes read ahead go back; the rest of the current byte is dropped.
            in.pos -= std::size_t(in.count / 8);
            in.buffer = 0;
            in.count = 0;
            if (data.size() - in.pos < 4)
                return Fault("short stored block");
            std::size_t len = std::size_t(data[in.pos]) | std::size_t(data[in.pos + 1]) << 8;
            in.pos += 4;
            if (data.size() - in.pos < len)
                return Fault("short stored block");
            out.insert(out.end(), data.begin() + std::ptrdiff_t(in.pos),
                       data.begin() + std::ptrdiff_t(in.pos + len));
            in.pos += len;
        } else if (type == 1) {
            static const Huffman lit = [] {
                std::array<std::uint8_t, 288> l{};
                std::fill(l.begin(), l.begin() + 144, 8);
                std::fill(l.begin() + 144, l.begin() + 256, 9);
                std::fill(l.begin() + 256, l.begin() + 280, 7);
                std::fill(l.begin() + 280, l.end(), 8);
                return Huffman(l);
            }();
            static const Huffman dist = [] {
                std::array<std::uint8_t, 30> l;
                l.fill(5);
                return Huffman(l);
            }();
            if (auto r = codes(in, out, lit, dist, wanted); !r)
                return Fault(r.error());
        } else if (type == 2) {
            if (auto r = dynamic_block(in, out, wanted); !r)
                return Fault(r.error());
        } else {
            return Fault("bad deflate block type");
        }
        if (final_block)
            break;
    }
    return out;
}

std::expected<Bytes, std::string> inflate(std::span<const std::uint8_t> data) {
    return inflate_up_to(data, UINT64_MAX);
}

std::expected<Png, std::string> Png::read(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin()))
        return Fault("not a PNG");
    Png png;
    bool have_header = false;
    std::uint8_t depth = 0, colour = 0, interlace = 0;
    if (bytes.size() >= 16) {
        std::size_t at = 8;
        for (;;) {
            std::uint64_t length = be32(&bytes[at]);
            if (bytes.size() < at + 8 + length)
                return Fault("truncated PNG chunk");
            const std::uint8_t *type = &bytes[at + 4];
            const std::uint8_t *data = &bytes[at + 8];
            auto is = [&](const char *name) { return std::equal(type, type + 4, name); };
            if (is("IDAT")) {
                png.idat.insert(png.idat.end(), data, data + length);
            } else if (is("IEND")) {
                break;
            } else if (is("IHDR")) {
                if (length < 13)
                    return Fault("short IHDR");
                png.width = be32(data);
                png.height = be32(data + 4);
                depth = data[8];
                colour = data[9];
                interlace = data[12];
                have_header = true;
            }
            if (bytes.size() < at + length + 20)
                break;
            at += std::size_t(length) + 12;
        }
    }
    if (!have_header)
        return Fault("no IHDR");
    if (interlace != 0)
        return Fault("interlaced PNG");
    switch (colour) {
    case 0:
        png.channels = 1;
        break;
    case 2:
        png.channels = 3;
        break;
    case 4:
        png.channels = 2;
        break;
    case 6:
        png.channels = 4;
        break;
    default:
        return Fault("PNG color type " + std::to_string(colour));
    }
    if (depth != 8 && depth != 16)
        return Fault("PNG bit depth " + std::to_string(depth));
    png.sample_bytes = depth / 8u;
    return png;
}

Rgba Png::rgba_of(std::uint32_t channels, std::uint32_t s, const std::uint8_t *p) {
    switch (channels) {
    case 1:
        return {p[0], p[0], p[0], 255};
    case 2:
        return {p[0], p[0], p[0], p[s]};
    case 3:
        return {p[0], p[s], p[2 * s], 255};
    default:
        return {p[0], p[s], p[2 * s], p[3 * s]};
    }
}

std::expected<std::optional<Rgba>, std::string> Png::pixel(std::uint64_t x, std::uint64_t y) const {
    if (x >= width || y >= height)
        return std::optional<Rgba>();
    if (idat.size() < 2)
        return Fault("empty IDAT");
    std::uint64_t needed = 0;
    auto shape = layout_of(*this, y + 1, needed);
    if (!shape)
        return Fault(shape.error());
    auto data = inflate_up_to(std::span(idat).subspan(2), needed);
    if (!data)
        return Fault(data.error());
    if (data->size() < needed)
        return Fault("short image data");
    Bytes prior(shape->stride, 0), row(shape->stride, 0);
    for (std::uint64_t r = 0; r <= y; ++r) {
        if (auto ok = unfilter(data->data() + r * (shape->stride + 1), shape->stride, shape->bpp, prior, row);
            !ok)
            return Fault(ok.error());
        std::swap(prior, row);
    }
    return std::optional<Rgba>(rgba_of(channels, sample_bytes, prior.data() + x * shape->bpp));
}

std::expected<Image, std::string> decode(std::span<const std::uint8_t> bytes) {
    auto png = Png::read(bytes);
    if (!png)
        return Fault(png.error());
    if (png->idat.size() < 2)
        return Fault("empty IDAT");
    std::uint64_t needed = 0;
    auto shape = layout_of(*png, png->height, needed);
    if (!shape)
        return Fault(shape.error());
    // Four bytes a pixel can be four times the stored size (8-bit grey).
    if (std::uint64_t(png->width) * png->height * 4 > kMaxImageBytes)
        return Fault("PNG too large");
    auto data = inflate_up_to(std::span(png->idat).subspan(2), needed);
    if (!data)
        return Fault(data.error());
    if (data->size() < needed)
        return Fault("short image data");
    Image image{png->width, png->height, {}};
    image.rgba.reserve(std::size_t(png->width) * png->height * 4);
    Bytes prior(shape->stride, 0), row(shape->stride, 0);
    for (std::uint64_t r = 0; r < png->height; ++r) {
        if (auto ok = unfilter(data->data() + r * (shape->stride + 1), shape->stride, shape->bpp, prior, row);
            !ok)
            return Fault(ok.error());
        if (png->channels == 4 && png->sample_bytes == 1) {
            image.rgba.insert(image.rgba.end(), row.begin(), row.end()); // already RGBA
        } else {
            for (std::size_t x = 0; x < png->width; ++x) {
                Rgba px = Png::rgba_of(png->channels, png->sample_bytes, row.data() + x * shape->bpp);
                image.rgba.insert(image.rgba.end(), px.begin(), px.end());
            }
        }
        std::swap(prior, row);
    }
    return image;
}

} // namespace zox_script::png
