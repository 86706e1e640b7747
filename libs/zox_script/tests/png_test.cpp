// The PNG reader against libpng on inputs written independently (by
// make_png_inputs.py with zlib alone), and its refusals.
#include "zox_script/png/png.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace zox_script::png {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path inputs() {
    return std::filesystem::path(ZOX_PNG_INPUTS);
}

// libpng's reading as RGBA with 16-bit samples cut to their high byte.
Image oracle(const Bytes &bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    struct Source {
        const Bytes *bytes;
        std::size_t at = 0;
    } source{&bytes};
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
        auto *s = static_cast<Source *>(png_get_io_ptr(p));
        std::memcpy(out, s->bytes->data() + s->at, n);
        s->at += n;
    });
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    Image image{png_get_image_width(png, info), png_get_image_height(png, info), {}};
    image.rgba.resize(std::size_t(image.width) * image.height * 4);
    std::vector<png_bytep> rows(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y)
        rows[y] = image.rgba.data() + std::size_t(y) * image.width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

TEST(PngReader, MatchesLibpngPixelForPixel) {
    std::size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(inputs())) {
        Bytes bytes = file(entry.path());
        std::string name = entry.path().filename().string();
        auto mine = decode(bytes);
        ASSERT_TRUE(mine) << name << ": " << mine.error();
        Image theirs = oracle(bytes);
        EXPECT_EQ(mine->width, theirs.width) << name;
        EXPECT_EQ(mine->height, theirs.height) << name;
        EXPECT_EQ(mine->rgba, theirs.rgba) << name;
        // And one pixel at a time, at the corners and in the middle.
        auto png = Png::read(bytes);
        ASSERT_TRUE(png) << name;
        for (auto [x, y] : {std::pair<std::uint32_t, std::uint32_t>{0, 0},
                            {png->width - 1, 0},
                            {png->width / 2, png->height / 2},
                            {png->width - 1, png->height - 1}}) {
            auto px = png->pixel(x, y);
            ASSERT_TRUE(px && *px) << name;
            const std::uint8_t *want = theirs.rgba.data() + (std::size_t(y) * theirs.width + x) * 4;
            EXPECT_EQ(**px, (Rgba{want[0], want[1], want[2], want[3]})) << name << " " << x << "," << y;
        }
        auto right = png->pixel(png->width, 0);
        auto below = png->pixel(0, png->height);
        EXPECT_TRUE(right && !*right) << name;
        EXPECT_TRUE(below && !*below) << name;
        ++files;
    }
    EXPECT_GE(files, 27u);
}

TEST(PngReader, SamplesPerPixel) {
    const std::uint8_t grey16[] = {0x12, 0x34};
    const std::uint8_t grey_alpha[] = {9, 200};
    const std::uint8_t rgb16[] = {1, 0, 2, 0, 3, 0};
    const std::uint8_t rgba[] = {1, 2, 3, 4};
    EXPECT_EQ(Png::rgba_of(1, 2, grey16), (Rgba{0x12, 0x12, 0x12, 255}));
    EXPECT_EQ(Png::rgba_of(2, 1, grey_alpha), (Rgba{9, 9, 9, 200}));
    EXPECT_EQ(Png::rgba_of(3, 2, rgb16), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(Png::rgba_of(4, 1, rgba), (Rgba{1, 2, 3, 4}));
}

// A header and image data around the given IHDR fields and zlib stream.
Bytes made(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour,
           std::uint8_t interlace, Bytes zlib_stream) {
    auto be = [](Bytes &out, std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(std::uint8_t(v >> s));
    };
    Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
    auto add = [&](const char *type, const Bytes &data) {
        be(out, std::uint32_t(data.size()));
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        be(out, 0); // CRCs are not checked
    };
    Bytes ihdr;
    be(ihdr, width);
    be(ihdr, height);
    ihdr.insert(ihdr.end(), {depth, colour, 0, 0, interlace});
    add("IHDR", ihdr);
    add("IDAT", zlib_stream);
    add("IEND", {});
    return out;
}

// zlib header, then one final stored block holding `data`.
Bytes stored(const Bytes &data) {
    Bytes out = {0x78,
                 0x01,
                 0x01,
                 std::uint8_t(data.size()),
                 std::uint8_t(data.size() >> 8),
                 std::uint8_t(~data.size()),
                 std::uint8_t(~data.size() >> 8)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(PngReader, RefusalsCarryTheFixedTexts) {
    const Bytes signature = {137, 80, 78, 71, 13, 10, 26, 10};
    const Bytes one_pixel = stored({0, 10, 20, 30, 40});
    struct Case {
        std::string name;
        Bytes bytes;
        std::string error;
    };
    Bytes truncated = made(1, 1, 8, 6, 0, one_pixel);
    truncated.resize(25); // inside the IHDR data
    Bytes short_ihdr = signature;
    short_ihdr.insert(short_ihdr.end(), {0, 0, 0, 4, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 0});
    const std::vector<Case> cases = {
        {"too short", {137, 80}, "not a PNG"},
        {"wrong signature", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "not a PNG"},
        {"signature alone", signature, "no IHDR"},
        {"truncated chunk", truncated, "truncated PNG chunk"},
        {"short IHDR", short_ihdr, "short IHDR"},
        {"palette", made(1, 1, 8, 3, 0, one_pixel), "PNG color type 3"},
        {"4-bit grey", made(1, 1, 4, 0, 0, one_pixel), "PNG bit depth 4"},
        {"Adam7", made(1, 1, 8, 6, 1, one_pixel), "interlaced PNG"},
    };
    for (const Case &c : cases) {
        auto png = Png::read(c.bytes);
        ASSERT_FALSE(png) << c.name;
        EXPECT_EQ(png.error(), c.error) << c.name;
    }

    struct PixelCase {
        std::string name;
        Bytes bytes;
        std::string error;
    };
    Bytes huge_row = made(0xFFFFFFFF, 2, 16, 6, 0, one_pixel);
    const std::vector<PixelCase> pixel_cases = {
        {"one pixel", made(1, 1, 8, 6, 0, one_pixel), ""},
        {"empty IDAT", made(1, 1, 8, 6, 0, {0x78}), "empty IDAT"},
        {"filter 5", made(1, 1, 8, 6, 0, stored({5, 1, 2, 3, 4})), "PNG filter 5"},
        {"short image data", made(1, 2, 8, 6, 0, one_pixel), "short image data"},
        {"ran out", made(1, 1, 8, 6, 0, {0x78, 0x01}), "deflate data ran out"},
        {"short stored block", made(1, 1, 8, 6, 0, {0x78, 0x01, 0x01, 5, 0, 0xfa, 0xff, 0}),
         "short stored block"},
        {"block type 3", made(1, 1, 8, 6, 0, {0x78, 0x01, 0x07}), "bad deflate block type"},
        {"needs more than 1 GiB", huge_row, "PNG too large"},
    };
    // The whole-image path would otherwise reserve tens of gigabytes for this header.
    // Nor two row buffers of gigabytes for a header with no rows at all,
    // nor four bytes a pixel for a grey image of a gigabyte.
    for (const Bytes &header :
         {huge_row, made(587202560, 0, 8, 6, 0, one_pixel), made(40000, 10000, 8, 0, 0, one_pixel)}) {
        auto whole = decode(header);
        ASSERT_FALSE(whole);
        EXPECT_EQ(whole.error(), "PNG too large");
    }
    for (const PixelCase &c : pixel_cases) {
        auto png = Png::read(c.bytes);
        ASSERT_TRUE(png) << c.name;
        auto px = png->pixel(0, png->height - 1);
        if (c.error.empty()) {
            ASSERT_TRUE(px && *px) << c.name;
            EXPECT_EQ(**px, (Rgba{10, 20, 30, 40}));
        } else {
            ASSERT_FALSE(px) << c.name;
            EXPECT_EQ(px.error(), c.error) << c.name;
        }
    }
}

TEST(PngReader, ARowNeedsOnlyTheDataAboveIt) {
    Bytes bytes = file(inputs() / "tall_rgb.png");
    auto png = Png::read(bytes);
    ASSERT_TRUE(png);
    Png cut = *png;
    cut.idat.resize(cut.idat.size() / 8);
    EXPECT_TRUE(cut.pixel(3, 0));
    auto late = cut.pixel(3, cut.height - 1);
    ASSERT_FALSE(late);
    EXPECT_TRUE(late.error() == "short image data" || late.error() == "deflate data ran out") << late.error();
}

// A fixed-code block, then a stored block: the bytes read ahead for the
// codes must be given back before the stored block's length is read.
TEST(Inflate, StoredBlockAfterACodedOne) {
    const Bytes stream = {114, 4, 4, 11, 0, 244, 255, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76};
    auto out = inflate(stream);
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(std::string(out->begin(), out->end()), "ABCDEFGHIJKL");
}

TEST(Inflate, DynamicCodeFaults) {
    // Dynamic block whose first code-length symbol is a repeat (16).
    // Header: BFINAL 1, BTYPE 2; HLIT 0, HDIST 0, HCLEN 0 (4 lengths: 16, 17, 18, 0).
    // Code lengths for 16 and 0 are 1 each: codes 0 (sym 0) and 1 (sym 16).
    // Bits LSB first: 1, 01 (type 2 -> bits 0,1), then 5+5+4 zero bits, then 3-bit lengths 1,0,0,1, then
    // code 1.
    auto bits = [](std::vector<int> seq) {
        Bytes out;
        int n = 0;
        for (int b : seq) {
            if (n % 8 == 0)
                out.push_back(0);
            out.back() |= std::uint8_t(b << (n % 8));
            ++n;
        }
        return out;
    };
    std::vector<int> seq = {1, 0, 1};
    for (int i = 0; i < 14; ++i)
        seq.push_back(0);
    for (int len : {1, 0, 0, 1})
        for (int i = 0; i < 3; ++i)
            seq.push_back((len >> i) & 1);
    seq.push_back(1); // symbol 16 first
    auto out = inflate(bits(seq));
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), "repeat with no previous length");
}

} // namespace
} // namespace zox_script::png
