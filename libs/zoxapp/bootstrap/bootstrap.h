#pragma once
// The script that starts the editor page: the packaged workspace script,
// called with the editor's configuration.
#include <string>

#include <nlohmann/json.hpp>

namespace zoxapp {

// The configuration the workspace script receives (members sorted by key).
nlohmann::json configuration();

// "((config) => {\n" + workspace.js + "\n})(" + the configuration + ")".
// A packaged resource that is missing stops the program ("packaged editor
// resource"), one that is not UTF-8 ("text resource"), an icon table that is
// not JSON ("icon paths").
std::string bootstrap();

} // namespace zoxapp
