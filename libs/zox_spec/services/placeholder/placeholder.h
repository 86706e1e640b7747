#pragma once
// The once-per-kind report of a node kind that the backend has no renderer for.
#include <string>
#include <string_view>
#include <vector>

namespace zox_spec::placeholder {

// Records the kind; the first report of a kind logs a warning (when warnings are enabled).
void report(std::string_view kind, std::string_view backend);

// The kinds reported so far, byte-wise ascending.
std::vector<std::string> seen();

} // namespace zox_spec::placeholder
