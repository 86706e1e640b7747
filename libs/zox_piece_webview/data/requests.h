#pragma once
// Website-data requests: texts that travel as evaluations but are answered by
// the native side from the view's data store, never run in the page. The
// dispatcher is portable; an engine supplies the operations.
#include "zox_piece_webview/data/cookies.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_piece_webview::data {

inline constexpr std::string_view kPrefix = "zox-web-data:";

// The page's navigation as the "navigation" request answers it.
struct NavigationState {
    bool can_go_back = false;
    bool can_go_forward = false;
    bool loading = false;
    std::string title;
    std::string url;
    friend bool operator==(const NavigationState &, const NavigationState &) = default;
};
// Keys sorted: can_go_back, can_go_forward, loading, title, url.
std::string to_json(const NavigationState &state);
// The JSON reader: every field must be there with its type.
std::optional<NavigationState> parse_navigation_state(std::string_view text);

// The width a snapshot is asked for: the requested device width in view units,
// never wider than the view, rounded down; none below 1 (the view's own width).
std::optional<double> snapshot_width(double requested, double scale, double view_width);

// What an engine does for the requests. Every callback runs on the main thread.
class DataBackend {
public:
    virtual ~DataBackend() = default;
    virtual void clear(std::function<void()> done) = 0;
    // A parsed cookie ready to store; none when the line is no cookie.
    using Cookie = std::shared_ptr<void>;
    virtual Cookie parse_cookie(const std::string &line, const std::string &url) = 0;
    virtual void add_cookie(Cookie cookie, std::function<void()> done) = 0;
    virtual void all_cookies(std::function<void(std::vector<StoredCookie>)> done) = 0;
    virtual NavigationState navigation() = 0;
    virtual void print(std::function<void()> done) = 0;
    // The PDF bytes, or none when it cannot be made.
    virtual void pdf(std::function<void(std::optional<std::string>)> done) = 0;
    virtual void find(const std::string &text, bool backwards, std::function<void(bool found)> done) = 0;
    // Device pixels per view unit; none when the view is in no window.
    virtual std::optional<double> scale() = 0;
    virtual double view_width() = 0;
    // PNG bytes, or the engine's message (empty: no image).
    virtual void snapshot(std::optional<double> width,
                          std::function<void(std::expected<std::string, std::string>)> done) = 0;
    // Records the view's media flag; answers whether it changed.
    virtual bool change_suspension(bool suspended) = 0;
    virtual void suspend_media(bool suspended, std::function<void()> done) = 0;
};

// Answers false for a text that is no website-data request (it is then page
// script); else answers true and replies exactly once, now or later.
bool request(const std::shared_ptr<DataBackend> &backend, std::string_view script,
             std::function<void(std::string)> reply);

std::string base64(std::string_view bytes);

} // namespace zox_piece_webview::data
