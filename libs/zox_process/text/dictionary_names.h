#pragma once
// The spelling dictionaries a locale asks for, as hunspell and enchant name them.
#include <string>
#include <string_view>
#include <vector>

namespace zox_process::text {

// "fr-CA" or "fr_CA.UTF-8" gives fr_CA then fr_FR; "en" gives en_US; a script
// subtag is passed over; nothing for a locale that names no language.
std::vector<std::string> dictionary_names(std::string_view locale);

} // namespace zox_process::text
