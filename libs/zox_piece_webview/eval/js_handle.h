#pragma once
// Evaluation in a built web view: a request goes out as an evaluate patch with
// an id, the reply comes back as the "webview:eval" event numbered with that id.
#include "zox_piece_webview/eval/script_text.h"
#include "zox_piece_webview/profile/profile.h"

#include "zox_async/future/future.h"
#include "zox_core/tree/rnode.h"
#include "zox_reactive/signal.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <source_location>
#include <string>

namespace zox_piece_webview {

struct EvalShared;

class JsHandle {
public:
    explicit JsHandle(std::source_location loc = std::source_location::current());

    // The channel's generation while connected.
    zox_reactive::Signal<std::optional<std::uint64_t>> channel_generation;
    zox_reactive::Signal<std::optional<bool>> has_menu;
    zox_reactive::Signal<std::optional<zox_core::RNode>> node;
    zox_reactive::Signal<bool> unsupported;
    zox_reactive::Signal<WebRenderer> renderer_signal;

    WebRenderer renderer() const { return renderer_signal.get_untracked(); }

    class EvalFuture;
    // Runs the source as a script, or as an expression when the page forbids eval.
    EvalFuture eval(std::string_view source) const;
    // The text as given, without the fallback: for callers that wrap it themselves.
    // With an argument the text is an expression that reads it as `argument`.
    EvalFuture eval_raw(std::string text, std::optional<std::string> argument = std::nullopt) const;

    // Website data of the view: "zox-web-data:" and a JSON object, answered by
    // the native side instead of the page. A cookie that fails the checks is
    // never sent: the future is Unsupported at once.
    EvalFuture data_request(std::string_view operation, std::string_view url, std::string_view cookie) const;
    EvalFuture data_request_value(const nlohmann::json &value) const;
    EvalFuture clear_data() const;
    EvalFuture set_cookie(std::string_view url, std::string_view cookie) const;
};

using EvalResult = std::expected<std::string, EvalError>;

class JsHandle::EvalFuture final : public zox_async::Future<EvalResult> {
public:
    EvalFuture(const JsHandle &handle, std::optional<std::string> primary,
               std::optional<std::string> fallback, std::optional<std::string> argument = std::nullopt);
    EvalFuture(EvalFuture &&) noexcept;
    EvalFuture &operator=(EvalFuture &&) = delete;
    ~EvalFuture() override;
    zox_async::Poll<EvalResult> poll(zox_async::Context &cx) override;
    std::uint64_t id() const { return id_; }
    // Completes the future with this result before anything is sent.
    void settle(EvalResult result);

private:
    std::optional<std::string> primary_, fallback_, argument_;
    zox_reactive::Signal<bool> unsupported_;
    zox_reactive::Signal<std::optional<zox_core::RNode>> node_;
    std::shared_ptr<EvalShared> shared_;
    std::uint64_t id_ = 0;
    bool sent_ = false;
};

// Completes request id with the reply text (the "webview:eval" event).
void resolve(std::uint64_t id, std::string_view reply);
// Fails every outstanding request sent to the node with Gone.
void fail_node_requests(zox_core::RNode node);
// Nodes whose view is blank because their profile cannot be honoured.
void set_private_blocked(zox_core::RNode node, bool blocked);
bool private_blocked(zox_core::RNode node);

// Registers "zox.webview.eval" for web view nodes.
void register_script_eval();

// Hands the patch to the node's native view; an evaluation on a node without
// one is answered at once with an "Unsupported" failure record.
struct WebPatch;
void send_patch(zox_core::RNode node, WebPatch patch);

} // namespace zox_piece_webview
