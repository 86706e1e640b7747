#pragma once
// Vector images come in "__light" and "__bold" weight variants of a base name.
#include <optional>
#include <string_view>

namespace zox_spec::resource {

// The base name of a weight variant ("arrow__light" gives "arrow"); nothing for
// any other name, the bare suffixes included. The result borrows from `name`.
std::optional<std::string_view> weight_alias(std::string_view name);

} // namespace zox_spec::resource
