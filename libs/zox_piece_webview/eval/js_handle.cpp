#include "zox_piece_webview/eval/js_handle.h"
#include "zox_piece_webview/piece/hosts.h"
#include "zox_piece_webview/piece/web_patch.h"

#include "zox_core/piece_ops/piece_ops.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/untrack.h"

#include <functional>
#include <map>
#include <set>

namespace zox_piece_webview {

struct EvalShared {
    std::optional<EvalResult> result;
    std::optional<zox_async::Waker> waker;
};

namespace {

struct Tables {
    std::uint64_t next_id = 1;
    std::map<std::uint64_t, zox_core::RNode> nodes;
    std::map<std::uint64_t, std::string> fallbacks;
    std::map<std::uint64_t, std::shared_ptr<EvalShared>> pending;
    std::map<std::uint64_t, std::function<void(std::expected<std::string, std::string>)>> callbacks;
    std::set<std::pair<std::uint32_t, std::uint32_t>> blocked;
};

Tables &tables() {
    thread_local Tables t;
    return t;
}

std::pair<std::uint32_t, std::uint32_t> key(zox_core::RNode n) {
    return {n.index, n.version};
}

EvalResult as_result(const Decoded &d) {
    if (const auto *json = std::get_if<std::string>(&d))
        return *json;
    return std::unexpected(std::get<EvalError>(d));
}

} // namespace

JsHandle::JsHandle(std::source_location loc)
    : channel_generation(std::nullopt, loc), has_menu(std::nullopt, loc), node(std::nullopt, loc),
      unsupported(false, loc), renderer_signal(WebRenderer::WebView, loc) {}

JsHandle::EvalFuture JsHandle::eval(std::string_view source) const {
    return EvalFuture(*this, wrap_script(source), wrap_expression(source));
}

JsHandle::EvalFuture JsHandle::eval_raw(std::string text, std::optional<std::string> argument) const {
    return EvalFuture(*this, std::move(text), std::nullopt, std::move(argument));
}

JsHandle::EvalFuture::EvalFuture(const JsHandle &handle, std::optional<std::string> primary,
                                 std::optional<std::string> fallback, std::optional<std::string> argument)
    : primary_(std::move(primary)), fallback_(std::move(fallback)), argument_(std::move(argument)),
      unsupported_(handle.unsupported), node_(handle.node), shared_(std::make_shared<EvalShared>()),
      id_(tables().next_id++) {}

JsHandle::EvalFuture::EvalFuture(EvalFuture &&o) noexcept
    : primary_(std::move(o.primary_)), fallback_(std::move(o.fallback_)), argument_(std::move(o.argument_)),
      unsupported_(o.unsupported_), node_(o.node_), shared_(std::move(o.shared_)),
      id_(std::exchange(o.id_, 0)), sent_(o.sent_) {}

JsHandle::EvalFuture::~EvalFuture() {
    if (id_ == 0)
        return;
    Tables &t = tables();
    t.nodes.erase(id_);
    t.fallbacks.erase(id_);
    if (auto it = t.pending.find(id_); it != t.pending.end() && it->second == shared_)
        t.pending.erase(it);
}

void JsHandle::EvalFuture::settle(EvalResult result) {
    sent_ = true;
    shared_->result = std::move(result);
}

zox_async::Poll<EvalResult> JsHandle::EvalFuture::poll(zox_async::Context &cx) {
    if (shared_->result)
        return zox_async::Poll<EvalResult>::ready(*std::exchange(shared_->result, std::nullopt));
    const auto unsupported =
        zox_reactive::untrack([&] { return unsupported_.try_with([](const bool &v) { return v; }); });
    if (!unsupported)
        return zox_async::Poll<EvalResult>::ready(std::unexpected(EvalError{EvalGone{}}));
    if (*unsupported)
        return zox_async::Poll<EvalResult>::ready(std::unexpected(EvalError{EvalUnsupported{}}));
    if (!sent_) {
        sent_ = true;
        const auto node = zox_reactive::untrack(
            [&] { return node_.try_with([](const std::optional<zox_core::RNode> &n) { return n; }); });
        if (!node || !*node)
            return zox_async::Poll<EvalResult>::ready(std::unexpected(EvalError{EvalGone{}}));
        Tables &t = tables();
        t.nodes[id_] = **node;
        std::string text = primary_ ? std::move(*primary_) : std::string();
        if (fallback_)
            t.fallbacks[id_] = *fallback_;
        t.pending[id_] = shared_;
        send_patch(**node, WebPatch{WebPatch::Evaluate{id_, std::move(text), std::move(argument_)}});
        if (shared_->result)
            return zox_async::Poll<EvalResult>::ready(*std::exchange(shared_->result, std::nullopt));
    }
    shared_->waker = cx.waker();
    return zox_async::Poll<EvalResult>::pending();
}

void resolve(std::uint64_t id, std::string_view reply) {
    Tables &t = tables();
    std::optional<std::string> fallback;
    if (auto it = t.fallbacks.find(id); it != t.fallbacks.end()) {
        fallback = std::move(it->second);
        t.fallbacks.erase(it);
    }
    std::string text(reply);
    Decoded decoded = decode(text);
    if (const auto *err = std::get_if<EvalError>(&decoded)) {
        if (const auto *script = std::get_if<EvalScriptError>(err);
            script && script->name == "ZoxEvalRefused") {
            if (fallback) {
                if (auto n = t.nodes.find(id); n != t.nodes.end()) {
                    send_patch(n->second, WebPatch{WebPatch::Evaluate{id, std::move(*fallback)}});
                    return;
                }
            }
            text.replace(text.find("ZoxEvalRefused"), 14, "EvalError");
            decoded = decode(text);
        }
    }
    t.nodes.erase(id);
    if (auto cb = t.callbacks.find(id); cb != t.callbacks.end()) {
        auto callback = std::move(cb->second);
        t.callbacks.erase(cb);
        if (const auto *json = std::get_if<std::string>(&decoded))
            callback(*json);
        else
            callback(std::unexpected(display(std::get<EvalError>(decoded))));
        return;
    }
    if (auto p = t.pending.find(id); p != t.pending.end()) {
        auto shared = std::move(p->second);
        t.pending.erase(p);
        shared->result = as_result(decoded);
        if (shared->waker)
            std::exchange(shared->waker, std::nullopt)->wake();
    }
}

void fail_node_requests(zox_core::RNode node) {
    Tables &t = tables();
    std::vector<std::uint64_t> ids;
    for (const auto &[id, n] : t.nodes)
        if (n == node)
            ids.push_back(id);
    for (std::uint64_t id : ids) {
        t.nodes.erase(id);
        t.fallbacks.erase(id);
        if (auto cb = t.callbacks.find(id); cb != t.callbacks.end()) {
            auto callback = std::move(cb->second);
            t.callbacks.erase(cb);
            callback(std::unexpected(display(EvalError{EvalGone{}})));
        }
        if (auto p = t.pending.find(id); p != t.pending.end()) {
            auto shared = std::move(p->second);
            t.pending.erase(p);
            shared->result = std::unexpected(EvalError{EvalGone{}});
            if (shared->waker)
                std::exchange(shared->waker, std::nullopt)->wake();
        }
    }
}

void set_private_blocked(zox_core::RNode node, bool blocked) {
    if (blocked)
        tables().blocked.insert(key(node));
    else
        tables().blocked.erase(key(node));
}

bool private_blocked(zox_core::RNode node) {
    return tables().blocked.contains(key(node));
}

void register_script_eval() {
    auto handler =
        std::make_shared<const std::function<void(zox_core::RNode, std::string, zox_core::piece_ops::Reply)>>(
            [](zox_core::RNode node, std::string source, zox_core::piece_ops::Reply reply) {
                if (private_blocked(node)) {
                    reply(std::unexpected(display(EvalError{EvalUnsupported{}})));
                    return;
                }
                Tables &t = tables();
                const std::uint64_t id = t.next_id++;
                t.nodes[id] = node;
                t.fallbacks[id] = wrap_expression(source);
                auto shared_reply = std::make_shared<zox_core::piece_ops::Reply>(std::move(reply));
                t.callbacks[id] = [shared_reply](std::expected<std::string, std::string> r) {
                    (*shared_reply)(std::move(r));
                };
                send_patch(node, WebPatch{WebPatch::Evaluate{id, wrap_script(source)}});
            });
    zox_core::piece_ops::register_piece_operation(kWebViewKind, "zox.webview.eval", handler);
    // A canvas hosts a page only when another engine's surface owns it.
    auto canvas =
        std::make_shared<const std::function<void(zox_core::RNode, std::string, zox_core::piece_ops::Reply)>>(
            [handler](zox_core::RNode node, std::string source, zox_core::piece_ops::Reply reply) {
                if (!renderer::surface::owns(node)) {
                    reply(std::unexpected(display(EvalError{EvalUnsupported{}})));
                    return;
                }
                (*handler)(node, std::move(source), std::move(reply));
            });
    zox_core::piece_ops::register_piece_operation("zox.canvas", "zox.webview.eval", canvas);
}

void send_patch(zox_core::RNode node, WebPatch patch) {
    // A node drawn by another engine's surface gets its patches there (or none).
    if (renderer::surface::owns(node)) {
        if (const auto *host = renderer::surface::get(WebRenderer::Servo); host && host->send_patch)
            host->send_patch(node, patch);
        return;
    }
    const bool has_view = zox_core::with_tree([&](zox_core::TreeOps &tree) {
        if (!tree.node_handle_any(node))
            return false;
        tree.patch(node, std::any(patch), false);
        return true;
    });
    if (!has_view)
        if (const auto *eval = std::get_if<WebPatch::Evaluate>(&patch.value))
            resolve(eval->id, engine_error("Unsupported", "private browsing unavailable"));
}

} // namespace zox_piece_webview
