#pragma once
// The page shows no text of its own: this map gives it every label, formatted
// in the current locale when the start script is built.
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zoxapp::labels {

// One member per catalog key, written in ascending byte order of the names.
nlohmann::json labels();

// The keys in the order they are put into the map.
std::span<const std::string_view> label_keys();

} // namespace zoxapp::labels
