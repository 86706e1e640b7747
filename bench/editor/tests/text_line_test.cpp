// The bench finds the document's first line of text in a window's pixels,
// whatever the program draws around it.
#include "../text_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace editor_bench {
namespace {

struct Window {
    int width = 700, height = 520;
    std::uint8_t paper = 252, ink = 60;
    int margin =
        0; // black columns left and right and rows at the bottom, as a window drawing its shadow shows
    bool heading = false; // a short title above the text
};

GrayImage draw(const Window &w, std::optional<int> text_top) {
    GrayImage image{w.width, w.height, std::vector<std::uint8_t>(std::size_t(w.width) * w.height, w.paper)};
    auto fill = [&](int x0, int y0, int x1, int y1, std::uint8_t v) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                image.pixels[std::size_t(y) * w.width + x] = v;
    };
    if (w.heading)
        for (int x = 300; x < 380; x += 9)
            fill(x, 14, x + 6, 24, w.ink);
    // Letters 6 px wide, 3 px apart, a word gap after every fifth: 60 letters from x = 40.
    if (text_top)
        for (int i = 0, x = 40; i < 60; ++i, x += 9 + (i % 5 == 0 ? 8 : 0))
            fill(x, *text_top, x + 6, *text_top + 12, w.ink);
    if (w.margin) {
        fill(0, 0, w.margin, w.height, 0);
        fill(w.width - w.margin, 0, w.width, w.height, 0);
        fill(0, w.height - w.margin, w.width, w.height, 0);
    }
    return image;
}

struct Case {
    std::string name;
    Window window;
    std::optional<int> text_top; // none: no text drawn
};

TEST(FindTextLine, FindsTheFirstLineWhateverSurroundsIt) {
    const Case cases[] = {
        {"light", {}, 64},
        {"dark", {.paper = 30, .ink = 220}, 64},
        {"title above", {.heading = true}, 72},
        {"black shadow margins", {.margin = 12}, 72},
        {"margins in a dark theme", {.paper = 40, .ink = 230, .margin = 12, .heading = true}, 90},
        {"margins and no text", {.margin = 12}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto line = find_text_line(draw(c.window, c.text_top));
        ASSERT_EQ(line.has_value(), c.text_top.has_value());
        if (!line)
            continue;
        EXPECT_EQ(line->top, *c.text_top);
        EXPECT_EQ(line->bottom, *c.text_top + 12);
        EXPECT_EQ(line->left, 40);
        EXPECT_GE(line->marks, 30);
    }
}

} // namespace
} // namespace editor_bench
