#pragma once
// Whether a query matches a text: case-folded, at the start of any word.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zox_localization::search {

// Full Unicode case folding (ß becomes ss); the Turkic variant for tr and
// az. Accents stay.
std::string fold(std::string_view locale, std::string_view text);
// Byte offsets where words begin: 0 first, then each later word-like segment.
std::vector<std::size_t> word_starts(std::string_view text);

// In the current locale (a tracked read).
bool matches_search(std::string_view text, std::string_view query);
// The trimmed, folded query is a prefix of the folded text from some word
// start; a blank query matches everything.
bool matches_search_in(std::string_view locale, std::string_view text, std::string_view query);

} // namespace zox_localization::search
