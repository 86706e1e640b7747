/*
 * Decodes the name one UTF-8 sequence at a time and copies or replaces it as a whole, so a kept
 * multi-byte letter is never split.
 */
#include "zox_pieces/dialogs/sanitize_name.h"

#include "zox_process/text/utf8.h"

#include <unicode/uchar.h>

namespace zox_pieces::dialogs {

namespace {
bool keeps(const zox_process::utf8::Decoded &d) {
    if (!d.valid)
        return false;
    UChar32 c = static_cast<UChar32>(d.scalar);
    // The numeric type covers more than decimal digits: "½" stays as well.
    return c == '-' || c == '.' || c == '_' || u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}
} // namespace

std::string sanitize_name(std::string_view name) {
    if (name.empty())
        return "untitled";
    std::string out;
    out.reserve(name.size());
    // For example "a b/é" becomes "a_b_é".
    for (std::size_t at = 0; at < name.size();) {
        auto d = zox_process::utf8::decode_at(name, at);
        if (keeps(d))
            out.append(name.substr(at, d.length));
        else
            out.push_back('_');
        at += d.length;
    }
    return out;
}

} // namespace zox_pieces::dialogs
