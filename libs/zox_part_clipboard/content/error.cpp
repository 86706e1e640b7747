/*
 * Turns clipboard errors into text, with the stream operator built on to_string and that on
 * error_name, so the wording is set in one place.
 */
#include "zox_part_clipboard/content/error.h"

#include <ostream>

namespace zox_part_clipboard {

std::string_view error_name(Error error) {
    switch (error) {
    case Error::Unsupported:
        return "Unsupported";
    case Error::Unavailable:
        return "Unavailable";
    case Error::InvalidData:
        return "InvalidData";
    case Error::TooLarge:
        return "TooLarge";
    case Error::Busy:
        return "Busy";
    }
    // Reached only by a value outside the named enumerators, such as one made by a cast.
    return "Unknown";
}

std::string to_string(Error error) {
    return "clipboard: " + std::string(error_name(error));
}

std::ostream &operator<<(std::ostream &out, Error error) {
    return out << to_string(error);
}

} // namespace zox_part_clipboard
