/*
 * Reads and writes the document id in an address, parses addresses, and decides which script
 * messages, base addresses and reloads are allowed. tagged writes the id as the last query
 * parameter and document_id reads it from there, so the two must agree on its place and name. The
 * message policy and the base check both build on parse_url, which gives nothing for an address it
 * cannot take apart. Only the reload limit keeps state between calls.
 */
#include "zox_piece_webview/navigation/navigation.h"

#include <charconv>
#include <uriparser/Uri.h>

namespace zox_piece_webview::navigation {

namespace {
constexpr std::string_view kParam = "zox-document-id=";

std::string range(const UriTextRangeA &r) {
    if (!r.first || !r.afterLast)
        return {};
    return std::string(r.first, r.afterLast);
}
std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}
} // namespace

std::optional<std::uint64_t> document_id(std::string_view url) {
    const auto q = url.find('?');
    if (q == std::string_view::npos)
        return std::nullopt;
    std::string_view query = url.substr(q + 1);
    query = query.substr(0, query.find('#'));
    const auto amp = query.rfind('&');
    // Only the last parameter counts: a=1&zox-document-id=7 gives 7, while the same id followed by
    // another parameter gives nothing.
    std::string_view last = amp == std::string_view::npos ? query : query.substr(amp + 1);
    if (!last.starts_with(kParam))
        return std::nullopt;
    std::string_view digits = last.substr(kParam.size());
    // from_chars takes no plus sign, so one is dropped here. Other text around the digits, or a
    // number beyond 64 bits, gives no id.
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    std::uint64_t id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (ec != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return id;
}

std::string tagged(std::string_view url, std::uint64_t id) {
    if (id == 0)
        return std::string(url);
    // The id goes before the fragment: p?x=1#top with id 7 becomes p?x=1&zox-document-id=7#top.
    const auto hash = url.find('#');
    const std::string_view head = url.substr(0, hash);
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view{} : url.substr(hash);
    std::string out(head);
    out += head.find('?') == std::string_view::npos ? '?' : '&';
    out += kParam;
    out += std::to_string(id);
    out += fragment;
    return out;
}

std::optional<ParsedUrl> parse_url(std::string_view text) {
    const std::string copy(text);
    // The parser gets a C string and would stop at the first null byte, leaving the text after it
    // unread.
    if (copy.find('\0') != std::string::npos)
        return std::nullopt;
    UriUriA uri;
    const char *error = nullptr;
    if (uriParseSingleUriA(&uri, copy.c_str(), &error) != URI_SUCCESS)
        return std::nullopt;
    ParsedUrl out;
    out.scheme = lower(range(uri.scheme));
    out.host = lower(range(uri.hostText));
    if (uri.userInfo.first) {
        const std::string info = range(uri.userInfo);
        const auto colon = info.find(':');
        // A colon alone is enough for a password: "user:" sets both flags, ":pw" only the second.
        out.has_user = colon != 0 && !info.empty();
        out.has_password = colon != std::string::npos;
        if (!out.has_user && !out.has_password)
            out.has_user = true; // a bare "@" still names credentials
    }
    const std::string port = range(uri.portText);
    bool ok = !out.scheme.empty();
    if (!port.empty()) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (ec != std::errc{} || end != port.data() + port.size() || value > 65535)
            ok = false;
        else
            out.port = static_cast<std::uint16_t>(value);
    }
    for (UriPathSegmentA *seg = uri.pathHead; seg; seg = seg->next)
        out.path += "/" + range(seg->text);
    // The ranges point into copy and the members are freed here, so out holds strings of its own.
    // Freeing comes before the test of ok, so that both exits release them.
    uriFreeUriMembersA(&uri);
    if (!ok)
        return std::nullopt;
    return out;
}

bool MessagePolicy::accepts(std::string_view origin, bool main_frame) const {
    if (main_frame_only && !main_frame)
        return false;
    if (!origins)
        return true;
    const auto url = parse_url(origin);
    if (!url || url->scheme != "https" || url->host.empty())
        return false;
    // Entries are compared as exact text, so they must be in lower case, without a path and
    // without port 443; a port such as 8443 stays in the text. A set but empty list accepts
    // nothing.
    std::string serial = "https://" + url->host;
    if (url->port && *url->port != 443)
        serial += ":" + std::to_string(*url->port);
    for (const std::string &entry : *origins)
        if (entry == serial)
            return true;
    return false;
}

std::optional<std::string> validated_base(std::string_view text) {
    const auto url = parse_url(text);
    if (!url || (url->scheme != "http" && url->scheme != "https") || url->host.empty() || url->has_user ||
        url->has_password)
        return std::nullopt;
    return std::string(text);
}

bool ReloadLimit::allow(double now_secs) {
    // A refusal leaves last_ as it was: after a reload at second 0, a crash at 4 is refused and
    // one at 10 is allowed.
    if (last_ && now_secs - *last_ < kWindowSecs)
        return false;
    last_ = now_secs;
    return true;
}

} // namespace zox_piece_webview::navigation
