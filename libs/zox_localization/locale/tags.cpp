/*
 * Cuts, rewrites and canonicalises locale tags, and alters formatted text on its way to or from a
 * test form. The functions keep no state and do not call one another. base_locale, language_subtag
 * and is_pseudo look for hyphens only and respect letter case, so a tag written with underscores
 * has to pass through normalize first. parse_language_id takes either separator, reads the parts
 * in a fixed order and refuses the whole tag when one part does not fit.
 */
#include "zox_localization/locale/tags.h"

#include <cctype>
#include <vector>

namespace zox_localization {
namespace {

// An empty text passes, so callers have to check the length as well.
bool all_of(std::string_view s, int (*pred)(int)) {
    // The unsigned type keeps bytes from 0x80 up from reaching the character tests as negative
    // values, which they do not accept.
    for (unsigned char c : s)
        if (!pred(c))
            return false;
    return true;
}

} // namespace

std::string normalize(std::string_view tag) {
    std::string out(tag);
    for (char &c : out)
        if (c == '_')
            c = '-';
    return out;
}

std::string base_locale(std::string_view tag) {
    // Only a lower-case u between two hyphens counts: en-u-hc-h23 becomes en.
    auto at = tag.find("-u-");
    return std::string(at == std::string_view::npos ? tag : tag.substr(0, at));
}

std::string language_subtag(std::string_view tag) {
    return std::string(tag.substr(0, tag.find('-')));
}

bool is_pseudo(std::string_view tag) {
    return tag.size() > 2 && tag.ends_with("-XA");
}

std::string pseudolocalize(std::string_view text) {
    std::string out;
    // The 13 bytes are the suffix, one space and four characters of three bytes each; the extra
    // third leaves room for vowels that grow from one byte to two.
    out.reserve(text.size() + text.size() / 3 + 13);
    // Going byte by byte keeps other UTF-8 characters whole, since none of their bytes can equal
    // an ASCII letter.
    for (char c : text) {
        const char *accented = nullptr;
        switch (c) {
        case 'A':
            accented = "\u00C1";
            break;
        case 'E':
            accented = "\u00C9";
            break;
        case 'I':
            accented = "\u00CD";
            break;
        case 'O':
            accented = "\u00D3";
            break;
        case 'U':
            accented = "\u00DA";
            break;
        case 'Y':
            accented = "\u00DD";
            break;
        case 'a':
            accented = "\u00E1";
            break;
        case 'e':
            accented = "\u00E9";
            break;
        case 'i':
            accented = "\u00ED";
            break;
        case 'o':
            accented = "\u00F3";
            break;
        case 'u':
            accented = "\u00FA";
            break;
        case 'y':
            accented = "\u00FD";
            break;
        default:
            break;
        }
        if (accented)
            out += accented;
        else
            out += c;
    }
    out += " \u30FB\u30ED\u30F3\u30B0";
    return out;
}

std::string strip_isolates(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // U+2068 and U+2069 are E2 81 A8 and E2 81 A9 in UTF-8.
        if (i + 2 < text.size() && text[i] == '\xE2' && text[i + 1] == '\x81' &&
            (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            // With the loop's own step this passes all three bytes of the mark.
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::optional<std::string> parse_language_id(std::string_view tag) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are kept: "en-" gives "en" and "", and the empty one is refused further down.
    while (true) {
        std::size_t end = tag.find_first_of("-_", start);
        parts.emplace_back(
            tag.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::size_t i = 0;
    std::string &lang = parts[0];
    // Four letters are refused here, because that length belongs to a script.
    if (!((lang.size() >= 2 && lang.size() <= 3) || (lang.size() >= 5 && lang.size() <= 8)) ||
        !all_of(lang, std::isalpha))
        return std::nullopt;
    for (char &c : lang)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string out = lang;
    ++i;
    // The index moves on only when the part is a script, so in de-AT the second part is still
    // there for the region test.
    if (i < parts.size() && parts[i].size() == 4 && all_of(parts[i], std::isalpha)) {
        std::string s = parts[i];
        for (char &c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        out += "-" + s;
        ++i;
    }
    // A region is two letters or three digits, as in es-419.
    if (i < parts.size() && ((parts[i].size() == 2 && all_of(parts[i], std::isalpha)) ||
                             (parts[i].size() == 3 && all_of(parts[i], std::isdigit)))) {
        std::string r = parts[i];
        for (char &c : r)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += "-" + r;
        ++i;
    }
    // Whatever is left must be a variant, such as 1996 in de-1996. The single letter that opens an
    // extension is too short, so en-u-hc-h23 yields nothing.
    for (; i < parts.size(); ++i) {
        const std::string &v = parts[i];
        bool variant =
            all_of(v, std::isalnum) && ((v.size() >= 5 && v.size() <= 8) ||
                                        (v.size() == 4 && std::isdigit(static_cast<unsigned char>(v[0]))));
        if (!variant)
            return std::nullopt;
        std::string lower = v;
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out += "-" + lower;
    }
    return out;
}

} // namespace zox_localization
