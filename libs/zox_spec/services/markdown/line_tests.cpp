/*
 * Decides from the text of one line whether it is a heading, a code fence, a list item or a
 * thematic break. The tests share no state and don't exclude one another: "* * *" passes both
 * list_marker and thematic_break, so the order in which a caller asks decides the result. Heading
 * text and fence info are returned as views, so the line's buffer must outlive them.
 */
#include "zox_spec/services/markdown/line_tests.h"

#include "zox_spec/services/markdown/detail/white_space.h"

namespace zox_spec::markdown {

std::optional<HeadingLine> heading(std::string_view rest) {
    std::size_t hashes = 0;
    while (hashes < rest.size() && rest[hashes] == '#')
        ++hashes;
    if (hashes == 0 || hashes > 6)
        return std::nullopt;
    // "#tag" is no heading, while a bare "#" is one with empty text.
    if (hashes < rest.size() && rest[hashes] != ' ')
        return std::nullopt;
    std::string_view text = detail::trim(rest.substr(hashes));
    std::size_t run = 0;
    while (run < text.size() && text[text.size() - 1 - run] == '#')
        ++run;
    // "# a ##" gives "a", but "# a#" keeps its "#". Testing for a run that fills the text first
    // keeps the index from wrapping below zero.
    if (run > 0 && (run == text.size() || text[text.size() - 1 - run] == ' '))
        text = detail::trim_end(text.substr(0, text.size() - run));
    return HeadingLine{static_cast<std::uint8_t>(hashes), text};
}

std::optional<FenceLine> fence_open(std::string_view rest) {
    if (rest.empty() || (rest[0] != '`' && rest[0] != '~'))
        return std::nullopt;
    char fence = rest[0];
    std::size_t length = 0;
    while (length < rest.size() && rest[length] == fence)
        ++length;
    if (length < 3)
        return std::nullopt;
    std::string_view info = detail::trim(rest.substr(length));
    // Keeps a line such as "```x```" from opening a block; a tilde fence may have backticks in its
    // info.
    if (fence == '`' && info.find('`') != std::string_view::npos)
        return std::nullopt;
    return FenceLine{fence, length, info};
}

std::optional<MarkerLine> list_marker(std::string_view rest) {
    if (rest.empty())
        return std::nullopt;
    // Gives the content offset after a marker ending at `end`. Only one space is consumed, and a
    // marker that ends the line yields an empty item.
    auto after = [&](std::size_t end) -> std::optional<std::size_t> {
        if (end == rest.size())
            return end;
        if (rest[end] == ' ')
            return end + 1;
        return std::nullopt;
    };
    char c = rest[0];
    if (c == '-' || c == '+' || c == '*') {
        if (auto content = after(1))
            return MarkerLine{ListMarker::bullet(), *content};
        return std::nullopt;
    }
    std::size_t digits = 0;
    std::uint32_t number = 0;
    // Reading a tenth digit lets the length check below reject it; nine digits, at most 999999999,
    // fit in 32 bits.
    while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9') {
        number = number * 10 + static_cast<std::uint32_t>(rest[digits] - '0');
        ++digits;
    }
    if (digits == 0 || digits > 9 || digits >= rest.size())
        return std::nullopt;
    if (rest[digits] != '.' && rest[digits] != ')')
        return std::nullopt;
    if (auto content = after(digits + 1))
        return MarkerLine{ListMarker::ordered(number), *content};
    return std::nullopt;
}

bool thematic_break(std::string_view rest) {
    rest = detail::trim(rest);
    if (rest.empty() || (rest[0] != '*' && rest[0] != '-' && rest[0] != '_'))
        return false;
    char mark = rest[0];
    std::size_t count = 0;
    // "- - -" counts three marks, while "-*-" fails at the "*".
    for (char c : rest) {
        if (c == mark)
            ++count;
        else if (c != ' ' && c != '\t')
            return false;
    }
    return count >= 3;
}

} // namespace zox_spec::markdown
