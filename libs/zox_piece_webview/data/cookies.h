#pragma once
// Cookies a page's website data may be given, and which stored cookies belong
// to an address (the domain and path matching of RFC 6265).
#include <string>
#include <string_view>
#include <vector>

namespace zox_piece_webview::data {

// Whether the public-suffix list names the domain (a trailing dot is ignored).
bool is_public_suffix(std::string_view domain);

// The checks a cookie passes before it is sent for the address: no line break,
// an http(s) address with a host, a domain that is no public suffix and covers
// the host, and the "__Secure-" and "__Host-" name prefixes.
bool cookie_allowed(std::string_view url, std::string_view cookie);

bool cookie_matches(std::string_view url, std::string_view domain, std::string_view path, bool secure_only);

// One header value may fold several Set-Cookie lines with commas; a comma that
// is part of an Expires date does not start a cookie.
std::vector<std::string> split_set_cookie(std::string_view text);

struct StoredCookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string path;
    bool secure = false;
    friend bool operator==(const StoredCookie &, const StoredCookie &) = default;
};

// The Cookie header for the address: the matching cookies, longest path first,
// equal lengths in the store's order, joined with "; ".
std::string cookie_header(std::string_view url, const std::vector<StoredCookie> &store);

} // namespace zox_piece_webview::data
