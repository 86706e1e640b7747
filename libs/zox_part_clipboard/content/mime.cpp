/*
 * Checks MIME types byte by byte against a fixed set of allowed characters, and translates the
 * well-known ones through a small table.
 */
#include "zox_part_clipboard/content/mime.h"

#include "zox_part_clipboard/content/limits.h"

#include <algorithm>
#include <utility>

namespace zox_part_clipboard {
namespace {

bool allowed_byte(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$&+-./^_").find(c) != std::string_view::npos;
}

} // namespace

bool valid_mime(std::string_view text) {
    // The limit is exclusive: 255 bytes pass, 256 do not.
    if (text.size() >= kMimeLengthLimit)
        return false;
    // The count comes first, so front() and back() are reached only when one slash exists, never
    // on empty text.
    if (std::count(text.begin(), text.end(), '/') != 1 || text.front() == '/' || text.back() == '/')
        return false;
    return std::all_of(text.begin(), text.end(), allowed_byte);
}

std::string_view pasteboard_type(std::string_view mime) {
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {"text/plain", kTextType},
        {"image/png", "public.png"},
        {"image/jpeg", "public.jpeg"},
        {"image/tiff", "public.tiff"},
        {"image/gif", "com.compuserve.gif"},
        {"image/bmp", "com.microsoft.bmp"},
        {"image/svg+xml", "public.svg-image"},
        {"image/webp", "org.webmproject.webp"},
    };
    for (const auto &[from, to] : kTypes) {
        if (from == mime)
            return to;
    }
    // This view points at the caller's own text, so it must not outlive it.
    return mime;
}

} // namespace zox_part_clipboard
