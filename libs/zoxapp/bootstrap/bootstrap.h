#pragma once
// The script that starts the editor page: the packaged workspace script,
// called with the editor's configuration.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace zoxapp {

// What the start script hears of this start beside the fixed configuration.
struct StartFacts {
    // The stored settings, or null: applied once, before the first document.
    nlohmann::json settings = nullptr;
    // How many files are about to open: while one may still come, the page
    // makes no blank document for it to replace.
    std::size_t opening = 0;
};

// The configuration the workspace script receives (members sorted by key).
nlohmann::json configuration(const StartFacts &facts = {});

// "((config) => {\n" + workspace.js + "\n})(" + the configuration + ")".
// A packaged resource that is missing stops the program ("packaged editor
// resource"), one that is not UTF-8 ("text resource"), an icon table that is
// not JSON ("icon paths").
std::string bootstrap(const StartFacts &facts = {});

} // namespace zoxapp
