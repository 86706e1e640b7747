/*
 * Sorts a request into a resource kind and decides whether it is blocked. The kind comes from the
 * main-frame flag, then the first Accept entry, then the address's extension. decide() fills in a
 * missing page address from the remembered top address, asks the filter, reports a block to the
 * sink and, for an allowed main-frame document, remembers its address as the new top. Copies of
 * RequestHooks share one State; its mutex guards only `top`, since the other fields are set in the
 * constructor and only read later.
 */
#include "zox_piece_webview/rules/request_hooks.h"

#include <cctype>
#include <mutex>
#include <utility>

namespace zox_piece_webview::content {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

} // namespace

ResourceKind kind_from_extension(std::string_view url) {
    // Cut first, so that a dot or slash in the query or fragment is no extension: "/a.js?v=1.css"
    // gives "js".
    url = url.substr(0, url.find_first_of("?#"));
    const auto slash = url.rfind('/');
    // Only the last segment counts: "/v1.2/app" has no extension although a folder name holds a
    // dot.
    const std::string_view segment = slash == std::string_view::npos ? url : url.substr(slash + 1);
    const auto dot = segment.rfind('.');
    if (dot == std::string_view::npos)
        return ResourceKind::Unknown;
    const std::string ext = lower(segment.substr(dot + 1));
    using K = ResourceKind;
    static constexpr std::pair<std::string_view, K> table[] = {
        {"js", K::Script},  {"mjs", K::Script},      {"cjs", K::Script},       {"css", K::Stylesheet},
        {"png", K::Image},  {"jpg", K::Image},       {"jpeg", K::Image},       {"gif", K::Image},
        {"svg", K::Image},  {"ico", K::Image},       {"bmp", K::Image},        {"webp", K::Image},
        {"avif", K::Image}, {"ttf", K::Font},        {"otf", K::Font},         {"eot", K::Font},
        {"woff", K::Font},  {"woff2", K::Font},      {"mp4", K::Media},        {"mp3", K::Media},
        {"m4a", K::Media},  {"m4v", K::Media},       {"ogg", K::Media},        {"oga", K::Media},
        {"ogv", K::Media},  {"wav", K::Media},       {"mpd", K::Media},        {"webm", K::Media},
        {"m3u8", K::Media}, {"htm", K::Subdocument}, {"html", K::Subdocument}, {"xml", K::Xhr},
        {"json", K::Xhr},
    };
    for (const auto &[name, kind] : table)
        if (name == ext)
            return kind;
    return ResourceKind::Unknown;
}

ResourceKind infer_kind(std::string_view url, std::optional<std::string_view> accept, bool main_frame) {
    if (main_frame)
        return ResourceKind::Document;
    std::string first;
    if (accept)
        first = lower(trim(accept->substr(0, accept->find(','))));
    const std::string_view a = first;
    if (a.starts_with("text/html") || a.starts_with("application/xhtml"))
        return ResourceKind::Subdocument;
    if (a.starts_with("text/css"))
        return ResourceKind::Stylesheet;
    if (a.starts_with("image/"))
        return ResourceKind::Image;
    if (a.starts_with("video/") || a.starts_with("audio/"))
        return ResourceKind::Media;
    if (a.starts_with("font/") || a.starts_with("application/font"))
        return ResourceKind::Font;
    if (a == "text/event-stream")
        return ResourceKind::Xhr;
    const ResourceKind by_extension = kind_from_extension(url);
    // JSON counts only when the extension tells nothing: "/a.js" asked for as application/json
    // stays a Script.
    if (by_extension == ResourceKind::Unknown && a.starts_with("application/json"))
        return ResourceKind::Xhr;
    return by_extension;
}

bool is_internal(std::string_view url) {
    return url.starts_with("zox-resource:");
}

struct RequestHooks::State {
    Filter filter;
    std::optional<BlockedSink> sink;
    bool skip_internal = false;
    mutable std::mutex mutex;
    std::string top;
};

RequestHooks::RequestHooks(Filter filter, std::optional<BlockedSink> sink, bool skip_internal)
    : s_(std::make_shared<State>()) {
    s_->filter = std::move(filter);
    s_->sink = std::move(sink);
    s_->skip_internal = skip_internal;
}

void RequestHooks::set_top_url(std::string_view url) const {
    std::lock_guard lock(s_->mutex);
    if (s_->top != url)
        s_->top = std::string(url);
}

std::string RequestHooks::top_url() const {
    std::lock_guard lock(s_->mutex);
    return s_->top;
}

bool RequestHooks::decide(const FilterRequest &request) const {
    // Leaves before the filter and also before the top address is updated, so a skipped internal
    // document does not become the page.
    if (s_->skip_internal && is_internal(request.url))
        return false;
    FilterRequest seen = request;
    if (!seen.page_url) {
        // A copy made under the lock; the mutex is free again when the filter runs, so the filter
        // may call top_url() itself.
        std::string top = top_url();
        if (!top.empty())
            seen.page_url = std::move(top);
    }
    if (s_->filter && s_->filter(seen)) {
        // With neither a page address nor a top address, the request's own address stands in as
        // the page.
        if (s_->sink)
            s_->sink->push({request.url, seen.page_url.value_or(request.url), request.kind});
        return true;
    }
    // Comes after the filter: while a navigation is judged the top is still the previous page, and
    // a blocked one leaves it so.
    if (request.main_frame && request.kind == ResourceKind::Document)
        set_top_url(request.url);
    return false;
}

} // namespace zox_piece_webview::content
