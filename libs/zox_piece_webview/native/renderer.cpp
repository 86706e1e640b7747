#include "zox_piece_webview/native/renderer.h"

#include "zox_piece_webview/eval/script_text.h"
#include "zox_piece_webview/events/page_state.h"
#include "zox_piece_webview/piece/web_patch.h"
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/resources/resources.h"

#include "platform/webkit/web_view.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

namespace zox_piece_webview::native {

namespace wk = platform::webkit;
using zox_spec::Event;
using zox_spec::NativeView;

namespace {

struct Entry {
    std::unique_ptr<wk::WebView> view;
    std::optional<std::uint64_t> provider;
    std::string last_state;
    std::uint64_t next_reply = 1;
    std::map<std::uint64_t, std::function<void(std::string)>> replies;
};

std::map<std::uintptr_t, std::shared_ptr<Entry>> &views() {
    thread_local std::map<std::uintptr_t, std::shared_ptr<Entry>> v;
    return v;
}

// Which provider each live view may read; the scheme serves the whole context.
struct Owners {
    std::mutex mutex;
    std::map<std::uintptr_t, std::uint64_t> by_view;
};
Owners &owners() {
    static Owners *o = new Owners;
    return *o;
}

std::optional<std::uint64_t> provider_of(const std::string &uri) {
    constexpr std::string_view head = "zox-resource://p";
    if (!std::string_view(uri).starts_with(head))
        return std::nullopt;
    std::uint64_t n = 0;
    const char *begin = uri.data() + head.size();
    const auto [end, ec] = std::from_chars(begin, uri.data() + uri.size(), n);
    if (ec != std::errc{} || end == begin)
        return std::nullopt;
    return n;
}

void emit(NativeView view, std::string_view name, double number, std::string text) {
    zox_toolkit_appkit::emit_for(zox_toolkit_appkit::widget_of(view), Event(Event::Custom{name, std::move(text), number}));
}

void report_state(NativeView view, Entry &entry) {
    const wk::PageState s = entry.view->state();
    const std::string text = encode_page_state({s.url, s.title, s.progress, s.loading, s.can_go_back, s.can_go_forward});
    if (text == entry.last_state)
        return;
    entry.last_state = text;
    emit(view, events::kState, -5, text);
}

NativeView make(zox_toolkit_appkit::AppKit &, const std::any &any, zox_spec::NodeId node) {
    const WebProps props = std::any_cast<WebProps>(any);
    auto entry = std::make_shared<Entry>();
    std::weak_ptr<Entry> weak = entry;
    auto view_cell = std::make_shared<NativeView>();
    wk::WebView::Callbacks cb;
    cb.finished = [view_cell](const std::string &uri) { emit(*view_cell, events::kUrl, 0, uri); };
    cb.state_changed = [view_cell, weak] {
        if (auto e = weak.lock())
            report_state(*view_cell, *e);
    };
    cb.message = [view_cell, weak](const wk::Message &m, std::function<void(std::string)> reply) {
        auto e = weak.lock();
        if (!e) {
            reply(std::string());
            return;
        }
        const std::uint64_t id = e->next_reply++;
        e->replies[id] = std::move(reply);
        emit(*view_cell, events::kMessage, -8,
             nlohmann::json{{"id", id},
                            {"message", {{"name", m.name}, {"payload", m.payload}, {"origin", m.origin}, {"main_frame", m.main_frame}}}}
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    };
    cb.gone = [view_cell](bool crashed) {
        emit(*view_cell, events::kNotice, -12, nlohmann::json{{"kind", "renderer-gone"}, {"crashed", crashed}}.dump());
    };
    wk::WebView::Options options;
    options.message_handlers = props.message_handlers;
    for (const UserScript &s : props.user_scripts)
        options.user_scripts.push_back(s.source);
    options.user_agent = props.user_agent;
    options.zoom = props.zoom;
    options.scripts_enabled = props.scripts_enabled;
    entry->view = std::make_unique<wk::WebView>(std::move(options), std::move(cb));
    entry->provider = props.resource_provider;
    const NativeView view = zox_toolkit_appkit::view_of(entry->view->widget());
    *view_cell = view;
    zox_toolkit_appkit::tables().targets.insert(zox_toolkit_appkit::key_of(view), node);
    if (props.resource_provider) {
        std::lock_guard lock(owners().mutex);
        owners().by_view[view.raw] = *props.resource_provider;
    }
    views()[view.raw] = entry;
    if (!props.url.empty())
        entry->view->load_uri(props.url);
    return view;
}

void update(zox_toolkit_appkit::AppKit &, NativeView view, const std::any &any) {
    const auto *patch = std::any_cast<WebPatch>(&any);
    auto it = views().find(view.raw);
    if (!patch || it == views().end())
        return;
    std::shared_ptr<Entry> entry = it->second;
    wk::WebView &v = *entry->view;
    struct V {
        NativeView view;
        std::shared_ptr<Entry> entry;
        wk::WebView &v;
        void operator()(const WebPatch::Navigate &p) const { v.load_uri(p.url); }
        void operator()(const WebPatch::LoadDocument &p) const { v.load_html(p.html, p.base.value_or("")); }
        void operator()(const WebPatch::Back &) const { v.back(); }
        void operator()(const WebPatch::Forward &) const { v.forward(); }
        void operator()(const WebPatch::Stop &) const { v.stop(); }
        void operator()(const WebPatch::Reload &) const { v.reload(); }
        void operator()(const WebPatch::HardReload &) const { v.reload_from_origin(); }
        void operator()(const WebPatch::Evaluate &p) const {
            const std::uint64_t id = p.id;
            const NativeView target = view;
            v.evaluate(p.source, [id, target](std::expected<std::string, std::string> r) {
                emit(target, events::kEval, static_cast<double>(id), r ? *r : engine_error("Error", r.error()));
            });
        }
        void operator()(const WebPatch::ReportState &) const {
            entry->last_state.clear();
            report_state(view, *entry);
        }
        void operator()(const WebPatch::Zoom &p) const { v.set_zoom(p.value); }
        void operator()(const WebPatch::DesktopMode &) const {} // no analog in WebKitGTK
        void operator()(const WebPatch::ScriptsEnabled &p) const {
            v.set_scripts_enabled(p.on);
            v.reload();
        }
        void operator()(const WebPatch::ScriptReply &p) const {
            auto r = entry->replies.find(p.id);
            if (r == entry->replies.end())
                return;
            auto reply = std::move(r->second);
            entry->replies.erase(r);
            reply(p.text.value_or(""));
        }
        void operator()(const WebPatch::MediaAnswer &) const {}
    };
    std::visit(V{view, entry, v}, patch->value);
}

zox_geometry::Size measure(zox_toolkit_appkit::AppKit &, NativeView, zox_spec::MeasureProposal proposal) {
    return {proposal.width.value_or(0), proposal.height.value_or(0)};
}

void release(zox_toolkit_appkit::AppKit &, NativeView view) {
    {
        std::lock_guard lock(owners().mutex);
        owners().by_view.erase(view.raw);
    }
    auto it = views().find(view.raw);
    if (it == views().end())
        return;
    auto entry = it->second;
    views().erase(it);
    for (auto &[id, reply] : entry->replies)
        reply(std::string());
    entry->replies.clear();
}

wk::SchemeResponse to_scheme(const resources::ResourceResponse &r) {
    return wk::SchemeResponse{r.status, r.mime, r.headers, r.body};
}

} // namespace

zox_spec::Renderer<zox_toolkit_appkit::AppKit> web_view_renderer() {
    return {kWebViewKind.data(), make, update, measure, release};
}

void install(zox_toolkit_appkit::AppKit &appkit) {
    appkit.registry().register_(web_view_renderer());
    static std::once_flag once;
    std::call_once(once, [] {
        wk::set_scheme_responder([](wk::SchemeRequest req, std::function<void(wk::SchemeResponse)> answer) {
            const auto number = provider_of(req.uri);
            bool owned = false;
            {
                std::lock_guard lock(owners().mutex);
                auto it = owners().by_view.find(req.view);
                owned = number && it != owners().by_view.end() && it->second == *number;
            }
            // One callback serves every view: a view reads only its own provider.
            if (!owned) {
                answer(to_scheme(resources::ResourceResponse::error(403)));
                return;
            }
            resources::background([n = *number, req = std::move(req), answer = std::move(answer)] {
                answer(to_scheme(resources::respond(n, req.uri, req.method, req.range)));
            });
        });
    });
}

} // namespace zox_piece_webview::native
