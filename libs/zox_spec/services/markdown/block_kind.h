#pragma once
// What a Markdown block is: a paragraph, a heading, a fenced code block or a
// thematic break.
#include <cstdint>
#include <string>

namespace zox_spec::markdown {

struct BlockKind {
    enum class Tag : std::uint8_t { Paragraph, Heading, Code, Rule };

    Tag tag = Tag::Paragraph;
    std::uint8_t level = 0; // Heading: 1 to 6
    std::string language;   // Code: the first word of the info string, may be empty

    static BlockKind paragraph() { return {}; }
    static BlockKind heading(std::uint8_t level) { return {Tag::Heading, level, {}}; }
    static BlockKind code(std::string language) { return {Tag::Code, 0, std::move(language)}; }
    static BlockKind rule() { return {Tag::Rule, 0, {}}; }

    // Only the data of the block's own tag takes part.
    friend bool operator==(const BlockKind &a, const BlockKind &b) {
        if (a.tag != b.tag)
            return false;
        if (a.tag == Tag::Heading)
            return a.level == b.level;
        if (a.tag == Tag::Code)
            return a.language == b.language;
        return true;
    }
};

} // namespace zox_spec::markdown
