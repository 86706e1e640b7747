#pragma once
// Why a clipboard operation gave nothing.
#include <iosfwd>
#include <string>
#include <string_view>

namespace zox_part_clipboard {

enum class Error {
    Unsupported,
    Unavailable,
    InvalidData,
    TooLarge,
    Busy,
};

// The kind's name as written above, e.g. "TooLarge".
std::string_view error_name(Error error);
// "clipboard: " followed by the kind's name.
std::string to_string(Error error);
std::ostream &operator<<(std::ostream &out, Error error);

} // namespace zox_part_clipboard
