#pragma once
// What can still be read from a damaged defaults file.
#include <nlohmann/json.hpp>

#include <string_view>

namespace platform::foundation::detail {

// The members of the top-level object that come whole before the damage: a
// member counts once the token after its value (a comma or the closing brace)
// was read, so a number cut short is never taken and a cut string never
// lexes. An empty object when the text does not start as an object.
nlohmann::json whole_leading_members(std::string_view text);

} // namespace platform::foundation::detail
