#pragma once
// Compiled content rule lists: WebKit's filter store in a folder of ours, and
// the filters a view's content manager applies.
#include "platform/webkit/web_view.h"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _WebKitUserContentFilterStore WebKitUserContentFilterStore;

namespace platform::webkit {

// A compiled list (a WebKitUserContentFilter, released with the last copy).
using ContentFilter = std::shared_ptr<void>;

class FilterStore {
public:
    explicit FilterStore(const std::string &folder);
    ~FilterStore();
    FilterStore(const FilterStore &) = delete;
    FilterStore &operator=(const FilterStore &) = delete;

    // Null when nothing is stored under the identifier.
    void load(const std::string &identifier, std::function<void(ContentFilter)> done);
    // The compiled list, or the compiler's message.
    void save(const std::string &identifier, std::shared_ptr<const std::string> source,
              std::function<void(std::expected<ContentFilter, std::string>)> done);
    void identifiers(std::function<void(std::vector<std::string>)> done);
    void remove(const std::string &identifier);

private:
    WebKitUserContentFilterStore *store_;
};

// Replaces the view's filters with these, in order.
void set_filters(WebView &view, const std::vector<ContentFilter> &filters);

} // namespace platform::webkit
