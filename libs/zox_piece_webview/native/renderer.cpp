/*
 * Creates, updates and releases the WebKitGTK views behind web view nodes. make builds an Entry
 * with the view and its callbacks, registers it and starts the first load; update finds the entry
 * by handle and applies one patch; release tears it down unless a session keeps the view. Loads go
 * through rules::navigate, which can hold them while rule lists compile. Engine callbacks that
 * need the entry reach it through weak pointers. Local resource requests are checked against the
 * owners table, which make and release maintain.
 */
#include "zox_piece_webview/native/renderer.h"
#include "zox_piece_webview/native/browsing.h"
#include "zox_piece_webview/native/prompting.h"

#include "zox_piece_webview/eval/script_text.h"
#include "zox_piece_webview/events/builders.h"
#include "zox_piece_webview/events/links.h"
#include "zox_piece_webview/events/page_state.h"
#include "zox_piece_webview/navigation/navigation.h"
#include "zox_piece_webview/piece/hosts.h"
#include "zox_piece_webview/piece/web_patch.h"
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/resources/resources.h"

#include "platform/appkit/edit_target.h"
#include "platform/appkit/flipped.h"
#include "platform/webkit/content_rules.h"
#include "platform/webkit/web_view.h"
#include "zox_process/core/panic.h"
#include "zox_process/log/log.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/shell/platform.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include <charconv>
#include <chrono>
#include <gtk/gtk.h>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

namespace zox_piece_webview::native {

namespace wk = platform::webkit;
using zox_spec::Event;
using zox_spec::NativeView;

namespace {

// Everything one live view's callbacks and patches share. Members are destroyed in reverse order,
// so the data backend, which refers to the view, is declared after it and the entry lets go of it
// first.
struct Entry {
    std::unique_ptr<wk::WebView> view;
    std::optional<std::uint64_t> provider;
    // The last report in encoded form, used to drop repeats. Clearing it forces the next report
    // out.
    std::string last_state;
    NavigationPolicy policy;
    bool open_background = false;
    // The address of the load the view itself started last: not the page's choice.
    std::optional<std::string> own_load;
    bool scripts_on = true;
    bool keep_running = false;
    bool report_renderer_loss = false;
    navigation::ReloadLimit reloads;
    std::uint64_t next_reply = 1;
    // Replies owed to messages from the page, by id. Each is taken out by a ScriptReply patch or
    // ended without text on release.
    std::map<std::uint64_t, std::function<void(std::optional<std::string>)>> replies;
    // Holds navigations while rule lists compile; applies the lists to the view.
    std::shared_ptr<rules::RuleView> rules = std::make_shared<rules::RuleView>();
    std::shared_ptr<data::DataBackend> data;
    // The inline page shown now: a reload loads it again, as the engine would not.
    std::optional<WebPatch::LoadDocument> inline_page;
};

std::map<std::uintptr_t, std::shared_ptr<Entry>> &views() {
    // The table belongs to one thread, so a handle is only found on the thread that made the view.
    thread_local std::map<std::uintptr_t, std::shared_ptr<Entry>> v;
    return v;
}

// One view per session key stays alive while nodes come and go.
std::map<std::uint64_t, std::uintptr_t> &sessions() {
    thread_local std::map<std::uint64_t, std::uintptr_t> s;
    return s;
}

bool kept(NativeView view) {
    // Sessions are keyed by session, not by view, so the handle is searched for among the values.
    for (const auto &[key, raw] : sessions())
        if (raw == view.raw)
            return true;
    return false;
}

// Which provider each live view may read; the scheme serves the whole context.
struct Owners {
    // Unlike the view table, this one is shared by the whole process, so each access takes the
    // lock.
    std::mutex mutex;
    std::map<std::uintptr_t, std::uint64_t> by_view;
};
Owners &owners() {
    // Allocated once and never freed, so it stays valid for threads still running while the
    // program exits.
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
    zox_toolkit_appkit::emit_for(zox_toolkit_appkit::widget_of(view),
                                 Event(Event::Custom{name, std::move(text), number}));
}

void emit_event(NativeView view, Event event) {
    zox_toolkit_appkit::emit_for(zox_toolkit_appkit::widget_of(view), std::move(event));
}

void report_state(NativeView view, Entry &entry) {
    const wk::PageState s = entry.view->state();
    const std::string text =
        encode_page_state({s.url, s.title, s.progress, s.loading, s.can_go_back, s.can_go_forward});
    // The comparison is made on the encoded text, where progress has two decimals. Going from
    // 0.501 to 0.504 gives "0.50" both times and sends no second event.
    if (text == entry.last_state)
        return;
    // Stored before the event is sent, so a report triggered by its handler compares against this
    // state and does not repeat it.
    entry.last_state = text;
    emit_event(view,
               page_state_event({s.url, s.title, s.progress, s.loading, s.can_go_back, s.can_go_forward}));
}

double now_secs() {
    // The steady clock only moves forward, so setting the system time does not disturb the reload
    // limit.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every load waits while the view's rule lists compile; only the newest asked for runs.
void load(Entry &e, const std::string &uri) {
    rules::navigate(*e.rules, [&e, uri] {
        // The entry changes only when the load really starts. Done earlier, a held load would
        // already mark the page still on show as replaced.
        e.own_load = uri;
        e.policy.inline_document.reset();
        // Clearing the inline page makes a later reload go to the engine instead of bringing the
        // old document back.
        e.inline_page.reset();
        e.view->load_uri(uri);
    });
}

void load_document(Entry &e, const WebPatch::LoadDocument &doc) {
    rules::navigate(*e.rules, [&e, doc] {
        // A document without a base is tracked as about:blank, and the policy gets the same
        // address, so both describe the load in the same way.
        e.own_load = doc.base.value_or("about:blank");
        e.policy.inline_document = e.own_load;
        e.inline_page = doc;
        e.view->load_html(doc.html, doc.base.value_or(""));
    });
}

bool view_alive(NativeView view) {
    return views().contains(view.raw);
}

wk::Editing editing_of(platform::appkit::EditCommand c) {
    using C = platform::appkit::EditCommand;
    switch (c) {
    case C::Cut:
        return wk::Editing::Cut;
    case C::Copy:
        return wk::Editing::Copy;
    case C::Paste:
        return wk::Editing::Paste;
    case C::SelectAll:
        return wk::Editing::SelectAll;
    }
    return wk::Editing::SelectAll;
}

// The folder of the view's own first page, ending in "/".
std::optional<std::string> document_base(const WebProps &props) {
    if (props.site_root.empty() || props.url.empty())
        return std::nullopt;
    const auto cut = split_page(props.url).first;
    const auto slash = cut.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    return cut.substr(0, slash + 1);
}

NativeView make(zox_toolkit_appkit::AppKit &, const std::any &any, zox_spec::NodeId node) {
    const auto *given = std::any_cast<WebProps>(&any);
    if (!given)
        zox_process::panic("zox renderer: props are not WebProps");
    const WebProps props = *given;
    // A session's kept view, when no other node shows it now, serves the new
    // node as it is: the page is not loaded again, the piece hears it finished.
    if (props.session_key != 0)
        if (auto kept_view = sessions().find(props.session_key); kept_view != sessions().end())
            if (auto it = views().find(kept_view->second);
                it != views().end() && !gtk_widget_get_parent(it->second->view->widget())) {
                const NativeView view{kept_view->second};
                zox_toolkit_appkit::tables().targets.insert(zox_toolkit_appkit::key_of(view), node);
                // The new node has received no state yet. Without this, a state equal to the last
                // one reported would be held back from it.
                it->second->last_state.clear();
                const std::string uri = it->second->view->state().url;
                if (!uri.empty())
                    emit(view, events::kUrl, 0, uri);
                return view;
            }
    if (props.renderer != WebRenderer::WebView) {
        // No other engine's host is part of this program: the node stays without a page.
        zox_process::log::warn("zox_piece_webview::appkit_impl",
                               std::string(debug_name(props.renderer)) + " renderer has not been registered");
        // The placeholder gets no entry, so later patches do not find it in the view table and
        // have no effect.
        return zox_toolkit_appkit::view_of(platform::appkit::flipped_new());
    }
    auto entry = std::make_shared<Entry>();
    // The entry owns the view and the view owns its callbacks. A strong pointer in a callback
    // would close that circle and keep the entry alive for ever.
    std::weak_ptr<Entry> weak = entry;
    // The callbacks are needed to construct the view, but its handle exists only afterwards. They
    // share this cell, which is filled as soon as the widget is there.
    auto view_cell = std::make_shared<NativeView>();
    wk::WebView::Callbacks cb;
    cb.finished = [view_cell, weak](const std::string &uri) {
        if (auto e = weak.lock(); e && e->keep_running)
            e->view->keep_awake();
        if (!uri.empty())
            emit(*view_cell, events::kUrl, 0, uri);
    };
    cb.decide = [view_cell, weak](const wk::NavigationAction &a) {
        auto e = weak.lock();
        // With the entry gone there is no policy left to ask, so the engine simply goes on.
        if (!e)
            return true;
        NavigationFacts facts{a.uri,     a.link_activated, a.new_window, a.button,
                              a.command, a.shift,          a.history,    false};
        // The engine may write the address it was given differently (escapes):
        // the first navigation after our own load that no click started is that load.
        if (e->own_load && (*e->own_load == a.uri || !a.link_activated)) {
            facts.own = true;
            // The mark is used up by one navigation, so whatever the page starts next is judged as
            // its own choice.
            e->own_load.reset();
        }
        const std::string current = e->view->state().url;
        // The address is refreshed before each decision because the page may have moved since the
        // last one. No page yet is passed as nullopt, not as an empty address.
        e->policy.current = current.empty() ? std::nullopt : std::optional<std::string>(current);
        const NavigationDecision d = decide_navigation(facts, e->policy, e->open_background);
        switch (d.kind) {
        case NavigationDecision::Kind::Allow:
            return true;
        // A link or new tab is refused in this view and handed to the application as an event,
        // which then decides what to open.
        case NavigationDecision::Kind::Link:
            emit(*view_cell, events::kLink, -1, a.uri);
            return false;
        case NavigationDecision::Kind::NewTab:
            emit_event(*view_cell, new_tab_event(a.uri, d.background));
            return false;
        }
        return true;
    };
    cb.state_changed = [view_cell, weak] {
        if (auto e = weak.lock())
            report_state(*view_cell, *e);
    };
    cb.message = [view_cell, weak](const wk::Message &m,
                                   std::function<void(std::optional<std::string>)> reply) {
        auto e = weak.lock();
        if (!e) {
            // The reply is given even without an entry, so the page's message does not stay
            // unanswered.
            reply(std::nullopt);
            return;
        }
        const std::uint64_t id = e->next_reply++;
        // The reply is parked under a fresh id before the event goes out. A handler that answers
        // at once with a ScriptReply patch therefore finds it.
        e->replies[id] = std::move(reply);
        emit_event(*view_cell, script_message_event(id, {m.name, m.payload, m.origin, m.main_frame}));
    };
    cb.gone = [view_cell, weak](bool crashed) {
        auto e = weak.lock();
        if (!e)
            return;
        dismiss_browsing(*view_cell); // the page that asked is gone
        // Loaded again once; a page that keeps crashing is reported instead.
        if (!e->report_renderer_loss && e->reloads.allow(now_secs())) {
            // When losses are to be reported, the test stops before asking the limit, so no reload
            // is counted and each loss goes to the application.
            e->view->reload();
            return;
        }
        emit(*view_cell, events::kNotice, -12,
             nlohmann::json{{"kind", "renderer-gone"}, {"crashed", crashed}}.dump());
    };
    cb.editing_changed = [view_cell] {
        // The signal can come while the view is not in the table, before registration or after
        // release, and is then ignored.
        if (view_alive(*view_cell))
            platform::appkit::edit_target_changed(zox_toolkit_appkit::widget_of(*view_cell));
    };
    wk::WebView::Options options;
    options.message_handlers = props.message_handlers;
    for (const UserScript &s : props.user_scripts)
        options.user_scripts.push_back({s.source, s.main_frame_only, s.at_end});
    options.user_agent = props.user_agent;
    options.zoom = props.zoom;
    options.scripts_enabled = props.scripts_enabled;
    options.back_forward_gestures = props.back_forward_gestures;
    // WebKitGTK fixes a view's network session at construction, so the profile must be settled
    // here; no patch in update changes it.
    options.network_session = network_session_for(props.profile);
    entry->policy = {props.new_tab_handler, props.app_link_policy, props.external_links_outside,
                     document_base(props),  std::nullopt,          std::nullopt};
    // Must match the option given to the view, because the ScriptsEnabled patch compares against
    // this copy to skip needless reloads.
    entry->scripts_on = props.scripts_enabled;
    entry->keep_running = props.keep_running;
    entry->report_renderer_loss = props.report_renderer_loss;
    entry->view = std::make_unique<wk::WebView>(std::move(options), std::move(cb));
    entry->provider = props.resource_provider;
    const NativeView view = zox_toolkit_appkit::view_of(entry->view->widget());
    *view_cell = view;
    // The functions below are stored inside the entry itself, so they use a plain pointer. A
    // shared one would make the entry keep itself alive.
    wk::WebView *raw_view = entry->view.get();
    // The standard edit menu items reach the page's editor through this target;
    // the widget may outlive the entry in its container for a moment.
    platform::appkit::edit_target_set(entry->view->widget(), {[weak](platform::appkit::EditCommand c) {
                                                                  auto e = weak.lock();
                                                                  return e &&
                                                                         e->view->can_edit(editing_of(c));
                                                              },
                                                              [weak](platform::appkit::EditCommand c) {
                                                                  if (auto e = weak.lock())
                                                                      e->view->edit(editing_of(c));
                                                              }});
    entry->rules->set_filters = [raw_view](std::vector<rules::RuleStore::Filter> filters) {
        wk::set_filters(*raw_view, filters);
    };
    entry->rules->report = [view](const ContentRulesError &e) {
        // Rule lists may finish compiling after the view was released; such a late error is
        // dropped.
        if (view_alive(view))
            emit_event(view, content_rules_error_event(e.id, e.message));
    };
    BackendHooks hooks;
    hooks.run_script = [raw_view](const std::string &script, std::function<void()> done) {
        // The script's result is dropped, and done runs on failure too, so whoever waits for it
        // always goes on.
        raw_view->evaluate(script,
                           [done = std::move(done)](std::expected<std::string, std::string>) { done(); });
    };
    hooks.navigation = [raw_view] {
        const wk::PageState s = raw_view->state();
        return data::NavigationState{s.can_go_back, s.can_go_forward, s.loading, s.title, s.url};
    };
    entry->data = data_backend(*raw_view, std::move(hooks));
    zox_toolkit_appkit::tables().targets.insert(zox_toolkit_appkit::key_of(view), node);
    if (props.resource_provider) {
        // The provider is registered before the first load starts. Otherwise the page's first
        // requests to the local scheme would be answered with 403.
        std::lock_guard lock(owners().mutex);
        owners().by_view[view.raw] = *props.resource_provider;
    }
    // The entry is registered before the first load as well, so the checks for a live view already
    // succeed when that load causes events.
    views()[view.raw] = entry;
    attach_browsing(view, props, [weak] {
        if (auto e = weak.lock())
            e->open_background = true;
    });
    // The first view made for a key becomes the session's view. Another one made while the first
    // is still on show is not kept and goes away with its node.
    if (props.session_key != 0 && !sessions().contains(props.session_key))
        sessions()[props.session_key] = view.raw;
    Entry *first = entry.get();
    // An inline document wins over an address, and with neither the view stays empty. The props
    // are copied because the action may run after make has returned.
    rules::Action initial = [first, props] {
        if (props.document)
            load_document(*first, *props.document);
        else if (!props.url.empty())
            load(*first, props.url);
    };
    // The first page waits for the view's rule lists.
    if (!props.content_rules.empty())
        rules::apply_rules(rule_store(), entry->rules, props.content_rules, std::move(initial));
    else
        initial();
    return view;
}

void update(zox_toolkit_appkit::AppKit &, NativeView view, const std::any &any) {
    const auto *patch = std::any_cast<WebPatch>(&any);
    // A registered Servo host sees the patch first, and one that returns true has dealt with it.
    if (patch)
        if (const auto *host = renderer::appkit::get(WebRenderer::Servo);
            host && host->update && host->update(view, *patch))
            return;
    auto it = views().find(view.raw);
    if (!patch || it == views().end())
        return;
    // This copy keeps the entry alive to the end of the patch, even if an event handler releases
    // the view in between.
    std::shared_ptr<Entry> entry = it->second;
    wk::WebView &v = *entry->view;
    // One overload for each kind of patch. std::visit does not compile when a kind has none, so a
    // new patch must be handled here.
    struct V {
        NativeView view;
        std::shared_ptr<Entry> entry;
        wk::WebView &v;
        void operator()(const WebPatch::Navigate &p) const { load(*entry, p.url); }
        void operator()(const WebPatch::LoadDocument &p) const { load_document(*entry, p); }
        void operator()(const WebPatch::Back &) const { v.back(); }
        void operator()(const WebPatch::Forward &) const { v.forward(); }
        void operator()(const WebPatch::Stop &) const { v.stop(); }
        // A reload while rules compile would load a page the held navigation replaces.
        void operator()(const WebPatch::Reload &) const { reload(false); }
        void operator()(const WebPatch::HardReload &) const { reload(true); }
        void reload(bool from_origin) const {
            if (entry->rules->gate.is_holding())
                return;
            // An inline page is put back in the same way for both kinds of reload. load_document
            // copies its argument before assigning inline_page, so it can be given the entry's own
            // document.
            if (entry->inline_page)
                load_document(*entry, *entry->inline_page);
            else if (from_origin)
                v.reload_from_origin();
            else
                v.reload();
        }
        void operator()(const WebPatch::Evaluate &p) const {
            // The id and the handle are copied because the answer may come after this visitor is
            // gone.
            const std::uint64_t id = p.id;
            const NativeView target = view;
            // Website-data requests are answered here and never run in the page.
            if (data::request(entry->data, p.source, [id, target](std::string reply) {
                    if (view_alive(target))
                        emit(target, events::kEval, static_cast<double>(id), std::move(reply));
                }))
                return;
            auto done = [id, target](std::expected<std::string, std::string> r) {
                // Errors go out through the same event as results, so the application gets an
                // answer for the id either way. The number is a double, which holds ids exactly up
                // to 2^53.
                emit(target, events::kEval, static_cast<double>(id),
                     r ? *r : engine_error("Error", r.error()));
            };
            if (p.argument)
                v.evaluate_with(p.source, *p.argument, std::move(done));
            else
                v.evaluate(p.source, std::move(done));
        }
        void operator()(const WebPatch::ReportState &) const {
            // Forgetting the last report makes this one go out even if nothing has changed.
            entry->last_state.clear();
            report_state(view, *entry);
        }
        void operator()(const WebPatch::Zoom &p) const { v.set_zoom(p.value); }
        void operator()(const WebPatch::DesktopMode &) const {} // no analog in WebKitGTK
        void operator()(const WebPatch::ScriptsEnabled &p) const {
            if (entry->scripts_on == p.on)
                return;
            entry->scripts_on = p.on;
            v.set_scripts_enabled(p.on);
            // The page is loaded again so that it runs under the new setting. While rules compile
            // this does nothing, as the held navigation will load with the setting already in
            // place.
            reload(false);
        }
        void operator()(const WebPatch::ScriptReply &p) const {
            auto r = entry->replies.find(p.id);
            if (r == entry->replies.end())
                return;
            // The reply is moved out and erased before it is called, so it runs at most once. An
            // unknown or already answered id was ignored above.
            auto reply = std::move(r->second);
            entry->replies.erase(r);
            reply(p.text);
        }
        // The browsing policy's patches.
        void operator()(const WebPatch::Rules &p) const {
            // Unlike in make, no load depends on these lists, so no action is passed to run after
            // them.
            rules::apply_rules(rule_store(), entry->rules, p.lists, std::nullopt);
        }
        void operator()(const WebPatch::MediaAnswer &p) const { answer_media(p.id, p.decision); }
        void operator()(const WebPatch::PromptAnswer &p) const { answer_prompt(p.id, p.answer); }
    };
    std::visit(V{view, entry, v}, patch->value);
}

zox_geometry::Size measure(zox_toolkit_appkit::AppKit &, NativeView, zox_spec::MeasureProposal proposal) {
    // A web page reports no natural size here, so the proposal is taken as it is. An open
    // dimension becomes 0: a width of 300 without a height measures 300 by 0.
    return {proposal.width.value_or(0), proposal.height.value_or(0)};
}

void release(zox_toolkit_appkit::AppKit &, NativeView view) {
    // As in update, a Servo host that claims the view handles it alone. A view kept for a session
    // leaves below, before its provider access is taken away.
    if (const auto *host = renderer::appkit::get(WebRenderer::Servo);
        host && host->release && host->release(view))
        return;
    if (kept(view)) // stays loaded, with its delegate, for the session's next node
        return;
    {
        // Provider access ends before the rest is torn down, so local requests that still arrive
        // from this view get a 403.
        std::lock_guard lock(owners().mutex);
        owners().by_view.erase(view.raw);
    }
    auto it = views().find(view.raw);
    if (it == views().end())
        return;
    // The local copy holds the entry past its removal from the table. Callbacks that check for a
    // live view already see it as gone while the last replies are sent.
    auto entry = it->second;
    dismiss_browsing(view);
    views().erase(it);
    // Messages the application never answered are ended with nullopt, so none is left waiting in
    // the page.
    for (auto &[id, reply] : entry->replies)
        reply(std::nullopt);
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
    install_browsing();
    // The renderer is registered on each call, since each toolkit has its own registry, but the
    // scheme responder is set only once for the process.
    static std::once_flag once;
    std::call_once(once, [] {
        wk::set_scheme_responder([](wk::SchemeRequest req, std::function<void(wk::SchemeResponse)> answer) {
            const auto number = provider_of(req.uri);
            bool owned = false;
            {
                // The lock covers only the lookup. It is released before answering, so no answer
                // or provider work runs while it is held.
                std::lock_guard lock(owners().mutex);
                auto it = owners().by_view.find(req.view);
                owned = number && it != owners().by_view.end() && it->second == *number;
            }
            // One callback serves every view: a view reads only its own provider.
            if (!owned) {
                answer(to_scheme(resources::ResourceResponse::error(403)));
                return;
            }
            // The number is copied and the request and answer are moved into the job, because it
            // may run after this responder has returned.
            resources::background([n = *number, req = std::move(req), answer = std::move(answer)] {
                answer(to_scheme(resources::respond(n, req.uri, req.method, req.range)));
            });
        });
    });
}

std::vector<std::string> check_spelling(const std::vector<std::string> &languages) {
    return wk::check_spelling(languages);
}

void set_languages(const std::vector<std::string> &languages) {
    wk::set_languages(languages);
}

void start_page_process_early() {
    zox_toolkit_appkit::shell::when_primary([] { wk::prewarm(); });
}

} // namespace zox_piece_webview::native
