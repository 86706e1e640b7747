#pragma once
// One block of a Markdown document; its text keeps the inline markup.
#include "zox_spec/services/markdown/block_kind.h"
#include "zox_spec/services/markdown/list_marker.h"

#include <cstdint>
#include <string>

namespace zox_spec::markdown {

struct MarkdownBlock {
    // Paragraph: its lines joined; Heading: the title; Code: the code lines
    // joined by line feeds, indentation kept; Rule: empty.
    std::string text;
    BlockKind kind;
    ListMarker list;              // of the innermost list item holding the block
    bool after_blank = false;     // a blank line came before it
    std::uint8_t quote_depth = 0; // capped at 255
    std::uint8_t list_depth = 0;  // capped at 255

    bool operator==(const MarkdownBlock &) const = default;
};

} // namespace zox_spec::markdown

namespace zox_spec {
using markdown::MarkdownBlock;
}
