/*
 * Copies a text byte by byte between double quotes, replacing quotes, backslashes and control
 * bytes with escapes.
 */
#include "zox_spec/value/debug_text.h"

#include <cstdio>

namespace zox_spec {

std::string debug_quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    // Unsigned, so bytes from 0x80 up do not turn negative and pass for control characters below
    // 0x20.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[12];
                std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                out += buf;
            } else {
                out.push_back(static_cast<char>(c)); // UTF-8 bytes pass through
            }
        }
    }
    out.push_back('"');
    return out;
}

} // namespace zox_spec
