/*
 * Judges a MIME type by its shape alone: a slash with text on both sides, and every other byte
 * from a small ASCII set.
 */
#include "zox_spec/transfer/mime.h"

namespace zox_spec::transfer {

namespace {

bool allowed(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '&':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
        return true;
    default:
        return false;
    }
}

} // namespace

bool valid_mime(std::string_view mime) {
    if (mime.size() > kMaxMimeLength)
        return false;
    std::size_t slash = mime.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == mime.size())
        return false;
    // Only the first slash is exempt, so "a/b/c" fails at index 3.
    for (std::size_t i = 0; i < mime.size(); ++i)
        if (i != slash && !allowed(mime[i]))
            return false;
    return true;
}

} // namespace zox_spec::transfer
