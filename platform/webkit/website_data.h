#pragma once
// The website data of a view's network session (cookies, clearing) and the
// page operations answered beside evaluation: find, snapshot, print, PDF.
// Every callback runs on the main thread, and not at all once the view is gone
// (the cookie and data callbacks still run: they belong to the session).
#include "platform/webkit/web_view.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::webkit {

struct Cookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string path;
    bool secure = false;
};

// One Set-Cookie line for the address (a SoupCookie); null when it is none.
using ParsedCookie = std::shared_ptr<void>;
ParsedCookie parse_cookie(const std::string &line, const std::string &url);
void add_cookie(WebView &view, ParsedCookie cookie, std::function<void()> done);
void all_cookies(WebView &view, std::function<void(std::vector<Cookie>)> done);
// All data of every kind.
void clear_website_data(WebView &view, std::function<void()> done);

// Case-insensitive, wrapping; answers whether the text was found.
void find_text(WebView &view, const std::string &text, bool backwards, std::function<void(bool)> done);

// Device pixels per view unit; none while the view is in no window.
std::optional<double> scale_factor(WebView &view);
double view_width(WebView &view);
// The visible page as PNG, scaled to the width (view units) when one is given.
void snapshot_png(WebView &view, std::optional<double> width,
                  std::function<void(std::expected<std::string, std::string>)> done);

// The print dialog; done once it is closed.
void print_dialog(WebView &view, std::function<void()> done);
// The whole page printed to a PDF of one long page; none when it fails.
void print_pdf(WebView &view, std::function<void(std::optional<std::string>)> done);

} // namespace platform::webkit
