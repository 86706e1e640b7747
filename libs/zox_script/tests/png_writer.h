#pragma once
// Minimal PNG bytes for tests: 8-bit RGBA in stored deflate blocks.
#include <cstdint>
#include <functional>
#include <vector>

namespace zox_script::test {

inline std::vector<std::uint8_t>
stored_png(std::uint32_t width, std::uint32_t height,
           const std::function<std::array<std::uint8_t, 4>(std::uint32_t x, std::uint32_t y)> &pixel) {
    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < width; ++x) {
            auto p = pixel(x, y);
            raw.insert(raw.end(), p.begin(), p.end());
        }
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        bool last = at + n == raw.size();
        z.insert(z.end(), {std::uint8_t(last), std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(~n),
                           std::uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
        if (last)
            break;
    }
    z.insert(z.end(), {0, 0, 0, 0}); // Adler-32, never read
    std::vector<std::uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
    auto be = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(std::uint8_t(v >> s));
    };
    auto chunk = [&](const char *type, const std::vector<std::uint8_t> &data) {
        be(std::uint32_t(data.size()));
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        be(0);
    };
    std::vector<std::uint8_t> ihdr;
    for (std::uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back(std::uint8_t(v >> s));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

} // namespace zox_script::test
