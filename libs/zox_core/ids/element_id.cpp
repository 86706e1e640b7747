/*
 * Holds the runtime side of element ids: the list that registrations fill during static
 * initialisation, and the text conversions that build a keyed id and strip its key again. An
 * integer key becomes decimal text, which is then percent-encoded and appended after a colon.
 */
#include "zox_core/ids/element_id.h"

#include "zox_process/core/panic.h"

#include <algorithm>

namespace zox_core::element_id {

namespace detail {
void reject(const char *message) {
    zox_process::panic(message);
}

void reject_reserved(std::string_view segment) {
    zox_process::panic("`" + std::string(segment) +
                       "` is a reserved word and cannot be used in an element ID");
}
} // namespace detail

namespace {
std::vector<const Declaration *> &registrations() {
    // A function-local static is built on first use, so registrations from other sources can run
    // in whatever order static initialisation takes.
    static std::vector<const Declaration *> list;
    return list;
}
} // namespace

Registration::Registration(const Declaration &declaration) {
    // Only the address is kept, so the declaration must outlive the list; the macros pass
    // variables of static storage duration.
    registrations().push_back(&declaration);
}

const std::vector<const Declaration *> &declarations() {
    return registrations();
}

std::string key_text(unsigned __int128 value) {
    std::string digits;
    // The body runs once even for zero, which gives "0" rather than an empty string.
    do {
        digits.push_back(char('0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string key_text_signed(__int128 value) {
    if (value >= 0)
        return key_text(static_cast<unsigned __int128>(value));
    // The magnitude in unsigned arithmetic, so the most negative value has one too.
    unsigned __int128 magnitude = ~static_cast<unsigned __int128>(value) + 1;
    return "-" + key_text(magnitude);
}

std::string percent_encode_key(std::string_view key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(key.size());
    // Unsigned, so bytes from 0x80 up index the hex table correctly. A colon in a key is encoded
    // too: "a:b" becomes "a%3Ab".
    for (unsigned char c : key) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xf]);
        }
    }
    return out;
}

std::string_view family_of(std::string_view id) {
    for (std::size_t i = 0; i < id.size(); ++i) {
        if (id[i] != ':')
            continue;
        // In "zox::search:4" the pair is stepped over and the later single colon ends the result,
        // "zox::search".
        if (i + 1 < id.size() && id[i + 1] == ':') {
            ++i;
            continue;
        }
        return id.substr(0, i);
    }
    return id;
}

} // namespace zox_core::element_id
