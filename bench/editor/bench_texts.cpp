/*
 * Builds the benchmark documents from one fixed first line and generated lines of words. Each
 * builder starts the generator from a constant of its own and passes that state from line to line,
 * so lines differ while the whole text stays the same on every run. Builders with an exact size
 * append past it, cut back, and then set the last byte where the cut could spoil it. The text with
 * the long line is not cut: it is a plain sequence of whole lines.
 */
#include "bench_texts.h"

#include <cstdint>

namespace editor_bench {

namespace {

constexpr std::size_t kSmall = 1024;
constexpr std::size_t kLarge = 32u << 20;
const std::string kFirstLine = "Zox bench: the quick brown fox jumps over the lazy dog 12345\n";
static_assert(sizeof("Zox bench: the quick brown fox jumps over the lazy dog 12345") - 1 == 60);

// A line of `width` characters of words, picked by a small generator so that
// lines differ but every run writes the same bytes.
std::string words_line(std::uint32_t &seed, std::size_t width) {
    static const char *words[] = {"tide", "flats", "light", "long",  "across", "water",   "gulls", "over",
                                  "the",  "shore", "wind",  "grass", "salt",   "harbour", "boats", "evening"};
    std::string line;
    while (line.size() < width) {
        seed = seed * 1664525u + 1013904223u;
        if (!line.empty())
            line += ' ';
        // The top bits pick the word, because the low bits of such a generator repeat after a few
        // steps.
        line += words[(seed >> 24) % 16];
    }
    line.resize(width);
    if (line.back() == ' ')
        line.back() = 's';
    return line + '\n';
}

} // namespace

std::string small_text() {
    std::string text = kFirstLine;
    std::uint32_t seed = 1;
    while (text.size() < kSmall)
        text += words_line(seed, 70);
    text.resize(kSmall - 1);
    text += '\n';
    return text;
}

std::string large_markdown() {
    return markdown_of(kLarge);
}

std::string markdown_of(std::size_t size) {
    std::string text;
    text.reserve(size + 128);
    text += kFirstLine;
    std::uint32_t seed = 7;
    for (std::size_t line = 1; text.size() < size; ++line) {
        const std::size_t in_block = line % 50;
        if (in_block == 0)
            text += "## Section " + std::to_string(line / 50) + "\n";
        else if (in_block == 1 || (in_block - 2) % 16 == 15)
            text += '\n';
        else
            text += words_line(seed, 80);
    }
    text.resize(size - 1);
    text += '\n';
    return text;
}

std::string one_line_text() {
    std::string text = kFirstLine;
    text.pop_back();
    text.reserve(kLarge + 128);
    std::uint32_t seed = 3;
    while (text.size() < kLarge) {
        text += ' ';
        std::string words = words_line(seed, 4096);
        words.pop_back();
        text += words;
    }
    text.resize(kLarge);
    if (text.back() == ' ')
        text.back() = 's';
    return text;
}

std::string long_line_text() {
    std::string text = kFirstLine;
    std::uint32_t seed = 5;
    for (int i = 0; i < 20; ++i)
        text += words_line(seed, 70);
    text += words_line(seed, 1u << 20);
    for (int i = 0; i < 2000; ++i)
        text += words_line(seed, 70);
    return text;
}

} // namespace editor_bench
