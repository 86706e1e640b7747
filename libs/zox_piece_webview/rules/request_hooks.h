#pragma once
// The per-request filter an engine may consult, what it records of blocked
// loads, and the kinds of resource a request is for. Shared between threads.
#include "zox_piece_webview/content/blocked.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zox_piece_webview::content {

// A main frame is a document; else the Accept header, else the extension.
ResourceKind infer_kind(std::string_view url, std::optional<std::string_view> accept, bool main_frame);
ResourceKind kind_from_extension(std::string_view url);

// Addresses of the view's own local resources.
bool is_internal(std::string_view url);

struct FilterRequest {
    std::string url;
    std::optional<std::string> page_url;
    ResourceKind kind = ResourceKind::Unknown;
    bool main_frame = false;
};

class RequestHooks {
public:
    // True blocks the request.
    using Filter = std::function<bool(const FilterRequest &)>;
    RequestHooks(Filter filter, std::optional<BlockedSink> sink, bool skip_internal);

    // True when the request is blocked (and reported to the sink).
    bool decide(const FilterRequest &request) const;
    void set_top_url(std::string_view url) const;
    std::string top_url() const;

private:
    struct State;
    std::shared_ptr<State> s_;
};

} // namespace zox_piece_webview::content
