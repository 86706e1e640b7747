#pragma once
// The WebView piece: one "zox.piece.webview" node, its first props, reactive
// options sent on as WebPatch records, and one handler that turns the native
// "webview:" events into the application's callbacks.
#include "zox_piece_webview/channel/web_channel.h"
#include "zox_piece_webview/content/blocked.h"
#include "zox_piece_webview/eval/js_handle.h"
#include "zox_piece_webview/events/builders.h"
#include "zox_piece_webview/events/page_state.h"
#include "zox_piece_webview/menu/menu.h"
#include "zox_piece_webview/navigation/loader.h"
#include "zox_piece_webview/navigation/navigation.h"
#include "zox_piece_webview/navigation/observer.h"
#include "zox_piece_webview/piece/web_patch.h"
#include "zox_piece_webview/profile/profile.h"
#include "zox_piece_webview/prompts/handlers.h"
#include "zox_piece_webview/resources/resources.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/build/piece.h"
#include "zox_pieces/sources/reactive.h"
#include "zox_reactive/signal.h"
#include "zox_reactive/trigger.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zox_piece_webview {

struct NewTabRequest {
    std::string url;
    bool background = false;
};

using ScriptHandler = std::function<std::optional<std::string>(const navigation::ScriptMessage &)>;

class WebView {
public:
    WebView();
    explicit WebView(zox_reactive::Signal<std::string> url);

    WebView user_agent(std::string agent) &&;
    WebView user_script(UserScript script) &&;
    WebView profile(WebProfile profile) &&;
    WebView channel(WebChannel channel) &&;
    // The channel's pages live under this prefix instead of the site root's folder (tests, tools).
    WebView channel_prefix(std::string prefix) &&;
    WebView on_app_link(std::function<LinkPolicy(const std::string &)> policy) &&;
    // Also keeps links that leave the shown document out of the view.
    WebView on_external_link(std::function<LinkPolicy(const std::string &)> policy) &&;
    // Replaces a handler of the same name.
    WebView on_script_message(std::string name, ScriptHandler handler) &&;
    WebView message_policy(navigation::MessagePolicy policy) &&;
    WebView zoom(zox_pieces::Reactive<double> zoom) &&;
    WebView desktop_mode(zox_pieces::Reactive<bool> on) &&;
    WebView scripts_enabled(zox_pieces::Reactive<bool> on) &&;
    WebView js(JsHandle handle) &&;
    WebView page_state(zox_reactive::Signal<PageState> state) &&;
    WebView scroll_state(zox_reactive::Signal<ScrollState> state) &&;
    WebView on_navigation(navigation::NavigationCallback callback) &&;
    // Batches of blocked loads, at most one batch per 100 ms.
    WebView on_blocked(std::function<void(const std::vector<content::BlockedLoad> &)> callback) &&;
    WebView on_renderer_gone(std::function<void(bool crashed)> callback) &&;
    WebView media_suspended(zox_pieces::Reactive<bool> suspended) &&;
    // Keeps the page scheduled while the view is not on screen.
    WebView keep_running(bool on) &&;
    WebView back_forward_gestures(bool on) &&;
    // The engine's own context menu for the page.
    WebView native_context_menu(bool on) &&;
    // Fails for an engine this build has no renderer for.
    std::expected<WebView, RendererUnavailable> renderer(WebRenderer renderer) &&;
    // Shows the HTML text instead of an address; fails for a bad base or frame source.
    std::expected<WebView, html::HtmlError> html(zox_pieces::Reactive<std::string> text,
                                                 html::Settings settings = {}) &&;
    WebView on_load(std::function<void()> callback) &&;
    WebView on_new_tab(std::function<void(const NewTabRequest &)> handler) &&;
    WebView site_root(std::string root) &&;
    WebView session(std::uint64_t id) &&;
    // The view's local files: only this view may read them through "zox-resource".
    WebView resources(resources::ResourceProvider provider) &&;
    // Each notify sends one command; load starts the current address again.
    WebView load(zox_reactive::Trigger t) &&;
    WebView back(zox_reactive::Trigger t) &&;
    WebView forward(zox_reactive::Trigger t) &&;
    WebView stop(zox_reactive::Trigger t) &&;
    WebView reload(zox_reactive::Trigger t) &&;
    WebView hard_reload(zox_reactive::Trigger t) &&;

    // Content rule lists; a change sends the new lists, an unchanged value nothing.
    WebView content_rules(zox_pieces::Reactive<std::vector<rules::ContentRuleList>> lists) &&;
    // A content rule list that failed to compile.
    WebView on_rules_error(std::function<void(const ContentRulesError &)> callback) &&;
    // Texts carried unchanged to the native side with the page content.
    WebView page_text(std::string text) &&;
    // Camera and microphone requests: the answer byte goes back to the page (0 refuses).
    WebView on_media_request(std::function<std::uint8_t(const MediaReport &)> decide) &&;
    // Kept for engines that consult it per request; WebKitGTK cannot filter requests.
    WebView request_filter(std::shared_ptr<const std::function<bool(const std::string &url)>> filter) &&;
    // A piece that builds this view again, without its session, whenever the key changes.
    zox_core::AnyPiece reader_documents(std::function<std::string()> key) &&;

    // Page dialogs, sign-in, file choosers, downloads and notices; without a
    // handler dialogs and choosers use the built-in presentation, sign-in and
    // downloads are refused.
    WebView browsing(browsing::Handlers handlers) &&;
    // A failed navigation (cancels excepted), after the navigation observer heard it.
    WebView on_load_error(std::function<void(const browsing::LoadError &)> callback) &&;
    // Native context-menu entries of the page; chosen ones reach the callback.
    WebView page_menu(std::vector<WebMenuItem> entries,
                      std::function<void(const WebMenuAction &)> callback) &&;
    // With new tabs: the title of the engine's open-link item and of the open-in-background item.
    WebView new_tab_labels(std::string open, std::string open_in_background) &&;

    zox_core::RNode build(zox_core::BuildCx cx) &&;

    struct Options;

private:
    std::shared_ptr<Options> o_;
};

// The site root of an asset directory: its path without leading and trailing "/".
std::string into_inline_site(std::string_view dir);
WebView web_view_inline(std::string_view dir);

// The site root of an asset directory whose "index.html" opens through the
// resource opener; the error names the root.
struct PrepareError {
    std::string root;
    std::string message() const; // "no index.html under resource/assets/" and the root
};
std::expected<std::string, PrepareError> prepare_site(std::string_view dir);
// A view showing the provider's page at the path.
WebView web_view_resources(resources::ResourceProvider provider, std::string_view path);

// How long the blocked-load delivery rests between batches.
inline constexpr std::uint32_t kBlockedBatchMs = 100;

// Opens the address with the system when its scheme is one a page may hand out.
void open_app_link(const std::string &address);

// The events the native side reports.
namespace events {
inline constexpr std::string_view kUrl = "webview:url";
inline constexpr std::string_view kLink = "webview:link";
inline constexpr std::string_view kNewTab = "webview:new-tab";
inline constexpr std::string_view kState = "webview:state";
inline constexpr std::string_view kMessage = "webview:message";
inline constexpr std::string_view kNotice = "webview:notice";
inline constexpr std::string_view kEval = "webview:eval";
inline constexpr std::string_view kBlocked = "webview:blocked";
inline constexpr std::string_view kMenu = "webview:context-menu";
} // namespace events

} // namespace zox_piece_webview
