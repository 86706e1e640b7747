#pragma once
// A file name made safe to put inside a folder of our own.
#include <string>
#include <string_view>

namespace zox_pieces::dialogs {

// Letters and digits of any script (Unicode alphabetic or numeric), "-", "."
// and "_" stay; every other character, a malformed byte sequence included,
// becomes "_", so the result has as many characters as the input. An empty
// name gives "untitled".
std::string sanitize_name(std::string_view name);

} // namespace zox_pieces::dialogs
