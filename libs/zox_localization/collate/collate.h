#pragma once
// Sorting order of texts by a locale's collation rules.
#include <compare>
#include <string_view>

namespace zox_localization::collate {

// In the current locale (a tracked read).
std::strong_ordering compare(std::string_view a, std::string_view b);
// UTF-8 byte order when the locale text does not parse.
std::strong_ordering compare_in(std::string_view locale, std::string_view a, std::string_view b);

} // namespace zox_localization::collate
