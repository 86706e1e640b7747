#pragma once
// Which dictionaries the engine's spell checker takes for the editor's locale.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zoxapp::spelling {

// The dictionaries (enchant's names) for a locale tag, best first: its own
// region's, then the language's usual one ("fr-CA" gives fr_CA, fr_FR).
std::vector<std::string> choices(std::string_view locale);

// Asks check for each choice in turn until one has a dictionary (check returns
// the languages it turned on); returns those, or none.
using Check = std::function<std::vector<std::string>(const std::vector<std::string> &languages)>;
std::vector<std::string> turn_on(std::string_view locale, const Check &check);

// A dictionary holds several MiB and checking is off until the user turns it
// on: `load` (which turns the checker on) runs once, the first time the
// page's settings ask for checking, at start or when they change.
void load_when_wanted(std::function<void()> load);
// The page's settings, as stored or as it sends them.
void settings_changed(const nlohmann::json &settings);

} // namespace zoxapp::spelling
