#pragma once
// Which node kinds take part in first-baseline alignment.
#include <string_view>

namespace zox_spec {

// True for text-bearing built-in kinds and for every kind that is not built in.
bool kind_has_baseline(std::string_view kind);

} // namespace zox_spec
