// Markdown on the real window: a code block keeps its line breaks, so a block
// of two lines stands taller than a block of one.
#include "case_support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/markdown/markdown_piece.h"

#include "zox_core/conformance/conformance.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;

namespace {

Body code_keeps_lines(Drive d) {
    std::optional<zox_geometry::Rect> one = frame_of("one-line"), two = frame_of("two-lines");
    GALLERY_CHECK(one && two, "the code blocks were not placed");
    GALLERY_CHECK(two->height >= one->height + 10,
                  "a code block of two lines is " + std::to_string(two->height) + " high, one of one line " +
                      std::to_string(one->height));
    GALLERY_STEP(d.shot("shown"));
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(markdown_code_block_keeps_its_line_breaks) {
    Case c = with_page(Case{}.proves("zox.label").shot("start"), [] {
        return p::column(p::Markdown("The first paragraph, shown unselected.\n\nA second one.\n").id("prose"),
                         p::Markdown("```\ncode\n```\n").id("one-line"),
                         p::Markdown("```\ncode\n  indented\n```\n").id("two-lines"))
            .spacing(12);
    });
    return with_body(std::move(c), [](Drive d) { return code_keeps_lines(std::move(d)); });
}

} // namespace zox_gallery::cases
