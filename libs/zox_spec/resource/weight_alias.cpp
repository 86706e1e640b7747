/*
 * Strips one trailing weight suffix, so "body__bold" gives "body".
 */
#include "zox_spec/resource/weight_alias.h"

namespace zox_spec::resource {

// The result views the caller's characters, which must outlive it; a bare "__bold" gives nullopt.
std::optional<std::string_view> weight_alias(std::string_view name) {
    for (std::string_view suffix : {std::string_view("__light"), std::string_view("__bold")})
        if (name.size() > suffix.size() && name.ends_with(suffix))
            return name.substr(0, name.size() - suffix.size());
    return std::nullopt;
}

} // namespace zox_spec::resource
