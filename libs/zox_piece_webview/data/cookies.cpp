/*
 * Decides which cookies may be set for an address and which stored ones go back to it. The setting
 * side cuts a folded header into cookies and checks a single cookie's attributes against the
 * address and the public-suffix list. The sending side filters the store by domain, path and
 * scheme, then orders and joins what is left. Apart from the suffix list, loaded once and kept, no
 * state is held between calls.
 */
#include "zox_piece_webview/data/cookies.h"

#include "zox_piece_webview/navigation/navigation.h"

#include <libpsl.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace zox_piece_webview::data {

namespace {

// The cast to unsigned char matters: isspace is undefined for negative values, which bytes above
// 127 can be.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    return lower(a) == lower(b);
}

// The list is loaded on the first call and kept for the life of the program, so callers must not
// free it.
const psl_ctx_t *psl() {
    // The system's list when it has a newer one than the library's own copy.
    static const psl_ctx_t *ctx = [] {
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return ctx;
}

// An address path for matching: an empty one is the root.
std::string url_path(const navigation::ParsedUrl &u) {
    return u.path.empty() ? std::string("/") : u.path;
}

// The length in UTF-16 units, as the engine on the other platform counts a path.
std::size_t utf16_length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80)
            ++n;
        if ((c & 0xF8) == 0xF0)
            ++n; // four bytes make a surrogate pair
    }
    return n;
}

} // namespace

bool is_public_suffix(std::string_view domain) {
    std::string d = lower(domain);
    while (!d.empty() && d.back() == '.')
        d.pop_back();
    // An empty name counts as a suffix, so cookie_allowed refuses a cookie whose Domain is empty
    // or only dots.
    if (d.empty())
        return true;
    const psl_ctx_t *ctx = psl();
    return ctx && psl_is_public_suffix(ctx, d.c_str()) != 0;
}

bool cookie_allowed(std::string_view url, std::string_view cookie) {
    if (cookie.find_first_of("\r\n") != std::string_view::npos)
        return false;
    const auto u = navigation::parse_url(url);
    if (!u || (u->scheme != "https" && u->scheme != "http") || u->host.empty())
        return false;
    const std::string host = u->host;
    const bool https = u->scheme == "https";

    std::vector<std::string_view> pieces;
    // The loop adds a piece before it tests for the end, so pieces is never empty and front()
    // below is valid even for an empty cookie.
    for (std::size_t start = 0;;) {
        const auto semi = cookie.find(';', start);
        pieces.push_back(
            cookie.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        if (semi == std::string_view::npos)
            break;
        start = semi + 1;
    }
    const std::string_view pair = trim(pieces.front());
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos)
        return false;
    const std::string_view name = pair.substr(0, eq);

    bool root_path = false, secure = false;
    std::optional<std::string> domain;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const std::string_view attr = trim(pieces[i]);
        const auto at = attr.find('=');
        // Without "=", at is npos and substr returns the whole attribute, so "Secure" is a key
        // with an empty value.
        const std::string_view key = trim(attr.substr(0, at));
        const std::string_view value =
            at == std::string_view::npos ? std::string_view() : trim(attr.substr(at + 1));
        if (iequals(key, "path")) {
            // When an attribute repeats, the last Path or Domain counts, while one Secure is
            // enough.
            root_path = value == "/";
        } else if (iequals(key, "secure")) {
            secure = true;
        } else if (iequals(key, "domain")) {
            std::string_view d = value;
            while (!d.empty() && d.front() == '.')
                d.remove_prefix(1);
            domain = lower(d);
        }
    }
    if (domain) {
        if (is_public_suffix(*domain))
            return false;
        if (*domain != host) {
            // A wider domain must come back from the address parser as the same host text, or it
            // is refused.
            const auto as_host = navigation::parse_url("http://" + *domain + "/");
            if (!as_host || as_host->host != *domain || domain->empty())
                return false;
            // The added dot keeps the match on a label boundary: "example.com" covers
            // "a.example.com" but not "badexample.com".
            if (!host.ends_with("." + *domain))
                return false;
        }
    }
    if (secure && !https)
        return false;
    if (name.starts_with("__Secure-") && !(secure && https))
        return false;
    // This prefix needs an explicit "Path=/" and no Domain at all; leaving Path out is refused
    // too.
    if (name.starts_with("__Host-") && !(secure && https && root_path && !domain))
        return false;
    return true;
}

bool cookie_matches(std::string_view url, std::string_view domain, std::string_view path, bool secure_only) {
    const auto u = navigation::parse_url(url);
    if (!u || (u->scheme != "https" && u->scheme != "http"))
        return false;
    if (secure_only && u->scheme != "https")
        return false;
    const std::string host = u->host;
    std::string d = lower(domain);
    while (!d.empty() && d.back() == '.')
        d.pop_back();
    // A domain cookie is stored with a leading dot; the host may be the domain itself.
    const bool dotted = d.starts_with('.');
    // For an empty domain the search returns npos, and min turns that into 0, since substr would
    // throw on a start past the end.
    const std::string bare = d.substr(std::min(d.find_first_not_of('.'), d.size()));
    bool domain_ok = host == bare;
    if (!domain_ok && dotted && !bare.empty())
        domain_ok = host.ends_with("." + bare);
    if (!domain_ok)
        return false;
    const std::string p = url_path(*u);
    if (path == p)
        return true;
    if (path.empty() || !std::string_view(p).starts_with(path))
        return false;
    // Here path is a strict prefix of p, so the index is in range. "/docs" matches "/docs/a" but
    // not "/docsx", and "/docs/" matches by its own last slash.
    return path.back() == '/' || p[path.size()] == '/';
}

std::vector<std::string> split_set_cookie(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // A comma starts a new cookie when a "name=" follows it before the next ";" or ",".
    auto starts_cookie = [&](std::size_t after) {
        const auto end = text.find_first_of(";,", after);
        const std::string_view next =
            text.substr(after, end == std::string_view::npos ? std::string_view::npos : end - after);
        // In "Expires=Wed, 21 Oct 2025 07:28:00 GMT, b=2" no "=" follows the first comma before
        // the second, so only the second splits. If a newline stands there instead, the first
        // comma does see the "=", but the name before it contains spaces and is turned down.
        const auto eq = next.find('=');
        return eq != std::string_view::npos && !trim(next.substr(0, eq)).empty() &&
               trim(next.substr(0, eq)).find(' ') == std::string_view::npos;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == ',' && starts_cookie(i + 1))) {
            const std::string_view piece = trim(text.substr(start, i - start));
            if (!piece.empty())
                out.emplace_back(piece);
            start = i + 1;
        }
    }
    const std::string_view last = trim(text.substr(start));
    if (!last.empty())
        out.emplace_back(last);
    return out;
}

std::string cookie_header(std::string_view url, const std::vector<StoredCookie> &store) {
    // Pointers into store avoid copying cookies; they stay valid because store is not changed
    // here.
    std::vector<const StoredCookie *> kept;
    for (const StoredCookie &c : store)
        if (cookie_matches(url, c.domain, c.path, c.secure))
            kept.push_back(&c);
    // The sort must be stable to keep the store's order among equal lengths: "/", "/a/b", "/c/d"
    // becomes "/a/b", "/c/d", "/".
    std::stable_sort(kept.begin(), kept.end(), [](const StoredCookie *a, const StoredCookie *b) {
        return utf16_length(a->path) > utf16_length(b->path);
    });
    std::string out;
    for (const StoredCookie *c : kept) {
        if (!out.empty())
            out += "; ";
        out += c->name + "=" + c->value;
    }
    return out;
}

} // namespace zox_piece_webview::data
