#pragma once
// The native side of website data, data stores and content rules for one
// WebKitGTK view: what the renderer hands the portable dispatchers.
#include "zox_piece_webview/data/requests.h"
#include "zox_piece_webview/profile/profile.h"
#include "zox_piece_webview/rules/rules.h"

#include <functional>
#include <memory>

typedef struct _WebKitNetworkSession WebKitNetworkSession;
namespace platform::webkit {
class WebView;
}

namespace zox_piece_webview::native {

// The profile's session: the default one, a memory one, or a named one under
// <data>/web-profiles/<uuid> and <cache>/web-profiles/<uuid>. One per key.
WebKitNetworkSession *network_session_for(const WebProfile &profile);

// The store of compiled rule lists at <cache>/content-rules; none when there is
// no cache folder.
std::shared_ptr<rules::RuleStore> rule_store();

// The view's website-data operations. The view outlives the backend's use: the
// renderer drops the backend with the view. `run_script` evaluates in the page.
struct BackendHooks {
    std::function<void(const std::string &script, std::function<void()> done)> run_script;
    std::function<data::NavigationState()> navigation;
};
std::shared_ptr<data::DataBackend> data_backend(platform::webkit::WebView &view, BackendHooks hooks);

} // namespace zox_piece_webview::native
