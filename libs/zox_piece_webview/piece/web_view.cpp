/*
 * Turns a chain of setters into one web view node and keeps that node and the application's
 * signals in step. The setters fill a shared Options record; build reads it, makes the node's
 * first properties and then ties later changes to patches for the native view. Reports come back
 * as numbered custom events, which dispatch hands on by their number. Bindings, commands and
 * handlers share one Live record and send their patches through deliver. The observer must hear of
 * a load before its patch goes out, since it judges later reports by the state set then.
 */
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/controls/media.h"
#include "zox_piece_webview/events/latest_sink.h"
#include "zox_piece_webview/events/links.h"
#include "zox_piece_webview/piece/hosts.h"

#include "zox_async/coro/async.h"
#include "zox_core/present/task.h"

#include "zox_core/tree/window_functions.h"
#include "zox_pieces/canvas/canvas.h"
#include "zox_pieces/structure/when.h"
#include "zox_process/log/log.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"
#include "zox_spec/services/resource/lookup.h"

#include <nlohmann/json.hpp>

namespace zox_piece_webview {

using zox_core::RNode;
using zox_spec::Event;

// What the setters collect. It sits behind a shared pointer, so build and the Live record see the
// same values, and build also writes to it: the resource provider and the script handle may be
// replaced there. An unset optional or an empty function means that the feature was not asked for.
struct WebView::Options {
    zox_reactive::Signal<std::string> url;
    std::string user_agent;
    std::vector<UserScript> scripts;
    WebProfile profile;
    // on_link chooses between these two: an engine address goes to app_link, another one to
    // external_link when that is set and else to app_link.
    std::function<LinkPolicy(const std::string &)> app_link, external_link;
    std::vector<std::pair<std::string, ScriptHandler>> handlers;
    navigation::MessagePolicy policy;
    // Reactive values are read once, untracked, for the first state of the view. Of zoom, desktop,
    // scripts_on, rules and media, only a dynamic one is also bound to later changes.
    std::optional<zox_pieces::Reactive<double>> zoom;
    std::optional<zox_pieces::Reactive<bool>> desktop, scripts_on;
    std::optional<JsHandle> js;
    std::optional<zox_reactive::Signal<PageState>> page_state;
    std::function<void()> on_load;
    std::function<void(const NewTabRequest &)> new_tab;
    std::string site_root, entry_page;
    std::optional<std::uint64_t> session;
    std::optional<WebChannel> channel;
    std::optional<resources::ResourceProvider> resources;
    std::string channel_prefix;
    bool native_context_menu = false;
    std::optional<zox_reactive::Trigger> load, back, forward, stop, reload, hard_reload;
    std::optional<zox_reactive::Signal<ScrollState>> scroll_state;
    navigation::NavigationCallback on_navigation;
    std::function<void(const std::vector<content::BlockedLoad> &)> on_blocked;
    std::function<void(bool)> on_renderer_gone;
    std::optional<zox_pieces::Reactive<bool>> media;
    std::optional<zox_pieces::Reactive<std::string>> html;
    html::Settings html_settings;
    WebRenderer renderer = WebRenderer::WebView;
    bool keep_running = false, gestures = false;
    std::function<std::uint8_t(const MediaReport &)> media_request;
    std::optional<zox_pieces::Reactive<std::vector<rules::ContentRuleList>>> rules;
    std::vector<std::string> page_texts;
    std::function<void(const ContentRulesError &)> rules_error;
    std::shared_ptr<const std::function<bool(const std::string &)>> request_filter;
    browsing::Handlers browsing;
    std::function<void(const browsing::LoadError &)> load_error;
    std::vector<WebMenuItem> page_menu;
    std::function<void(const WebMenuAction &)> page_menu_action;
    std::optional<std::pair<std::string, std::string>> new_tab_labels;
};

WebView::WebView() : WebView(zox_reactive::Signal<std::string>(std::string())) {}
// The signal works both ways: a new address written by the application is loaded, and on_url
// writes back the address the view has reached.
WebView::WebView(zox_reactive::Signal<std::string> url) : o_(std::make_shared<Options>()) {
    o_->url = url;
}

// Each setter works on an expiring view and hands it on, so calls are chained on a temporary or
// after std::move. The body refers to the parameter by the name value. The macro takes one
// parameter, so setters with two are written out below, and a type with a bare comma in it would
// be split into two macro arguments.
#define ZOX_SETTER(name, type, body)                                                                         \
    WebView WebView::name(type value) && {                                                                   \
        body;                                                                                                \
        return std::move(*this);                                                                             \
    }
ZOX_SETTER(user_agent, std::string, o_->user_agent = std::move(value))
ZOX_SETTER(user_script, UserScript, o_->scripts.push_back(std::move(value)))
ZOX_SETTER(profile, WebProfile, o_->profile = std::move(value))
ZOX_SETTER(on_app_link, std::function<LinkPolicy(const std::string &)>, o_->app_link = std::move(value))
ZOX_SETTER(on_external_link, std::function<LinkPolicy(const std::string &)>,
           o_->external_link = std::move(value))
ZOX_SETTER(message_policy, navigation::MessagePolicy, o_->policy = std::move(value))
ZOX_SETTER(zoom, zox_pieces::Reactive<double>, o_->zoom = std::move(value))
ZOX_SETTER(desktop_mode, zox_pieces::Reactive<bool>, o_->desktop = std::move(value))
ZOX_SETTER(scripts_enabled, zox_pieces::Reactive<bool>, o_->scripts_on = std::move(value))
ZOX_SETTER(js, JsHandle, o_->js = std::move(value))
ZOX_SETTER(page_state, zox_reactive::Signal<PageState>, o_->page_state = value)
ZOX_SETTER(on_load, std::function<void()>, o_->on_load = std::move(value))
ZOX_SETTER(on_new_tab, std::function<void(const NewTabRequest &)>, o_->new_tab = std::move(value))
ZOX_SETTER(site_root, std::string, o_->site_root = std::move(value))
ZOX_SETTER(session, std::uint64_t, o_->session = value)
ZOX_SETTER(channel, WebChannel, o_->channel = std::move(value))
ZOX_SETTER(resources, resources::ResourceProvider, o_->resources = std::move(value))
ZOX_SETTER(channel_prefix, std::string, o_->channel_prefix = std::move(value))
ZOX_SETTER(load, zox_reactive::Trigger, o_->load = value)
ZOX_SETTER(back, zox_reactive::Trigger, o_->back = value)
ZOX_SETTER(forward, zox_reactive::Trigger, o_->forward = value)
ZOX_SETTER(stop, zox_reactive::Trigger, o_->stop = value)
ZOX_SETTER(reload, zox_reactive::Trigger, o_->reload = value)
ZOX_SETTER(hard_reload, zox_reactive::Trigger, o_->hard_reload = value)
ZOX_SETTER(scroll_state, zox_reactive::Signal<ScrollState>, o_->scroll_state = value)
ZOX_SETTER(on_navigation, navigation::NavigationCallback, o_->on_navigation = std::move(value))
ZOX_SETTER(on_blocked, std::function<void(const std::vector<content::BlockedLoad> &)>,
           o_->on_blocked = std::move(value))
ZOX_SETTER(on_renderer_gone, std::function<void(bool)>, o_->on_renderer_gone = std::move(value))
ZOX_SETTER(media_suspended, zox_pieces::Reactive<bool>, o_->media = std::move(value))
ZOX_SETTER(keep_running, bool, o_->keep_running = value)
ZOX_SETTER(back_forward_gestures, bool, o_->gestures = value)
ZOX_SETTER(native_context_menu, bool, o_->native_context_menu = value)
ZOX_SETTER(content_rules, zox_pieces::Reactive<std::vector<rules::ContentRuleList>>,
           o_->rules = std::move(value))
ZOX_SETTER(on_rules_error, std::function<void(const ContentRulesError &)>, o_->rules_error = std::move(value))
ZOX_SETTER(page_text, std::string, o_->page_texts.push_back(std::move(value)))
ZOX_SETTER(on_media_request, std::function<std::uint8_t(const MediaReport &)>,
           o_->media_request = std::move(value))
ZOX_SETTER(request_filter, std::shared_ptr<const std::function<bool(const std::string &)>>,
           o_->request_filter = std::move(value))
ZOX_SETTER(browsing, browsing::Handlers, o_->browsing = std::move(value))
ZOX_SETTER(on_load_error, std::function<void(const browsing::LoadError &)>, o_->load_error = std::move(value))
#undef ZOX_SETTER

WebView WebView::page_menu(std::vector<WebMenuItem> entries,
                           std::function<void(const WebMenuAction &)> callback) && {
    // The entries reach the native view only when the callback is set, and on_menu compares a
    // chosen id with this same list.
    o_->page_menu = std::move(entries);
    o_->page_menu_action = std::move(callback);
    return std::move(*this);
}

WebView WebView::new_tab_labels(std::string open, std::string open_in_background) && {
    // These take effect only together with on_new_tab; build leaves them out of the properties
    // when that callback is missing.
    o_->new_tab_labels = std::make_pair(std::move(open), std::move(open_in_background));
    return std::move(*this);
}

// Answers a piece that makes a new view whenever the key changes, rather than loading into the old
// one.
zox_core::AnyPiece WebView::reader_documents(std::function<std::string()> key) && {
    auto o = o_;
    // A document view is built afresh per key: neither kept for a session nor kept running unseen.
    o->session.reset();
    o->keep_running = false;
    return zox_pieces::keyed(std::move(key), [o](const std::string &) -> zox_core::AnyPiece {
        WebView fresh;
        // Each document gets a copy of the options, because build writes to its record. With one
        // shared record, a provider or script handle set for one document would still be there for
        // the next.
        fresh.o_ = std::make_shared<Options>(*o);
        return fresh;
    });
}

// An engine that is not available gives an error in place of the view, so the chain cannot go on
// with a renderer the build cannot use.
std::expected<WebView, RendererUnavailable> WebView::renderer(WebRenderer renderer) && {
    if (!renderer_available(renderer))
        return std::unexpected(RendererUnavailable{renderer});
    o_->renderer = renderer;
    return std::move(*this);
}

std::expected<WebView, html::HtmlError> WebView::html(zox_pieces::Reactive<std::string> text,
                                                      html::Settings settings) && {
    // The check comes before anything is stored, so the Loader that build makes receives only
    // settings that passed it.
    auto valid = html::validated(std::move(settings));
    if (!valid)
        return std::unexpected(valid.error());
    o_->html = std::move(text);
    o_->html_settings = std::move(*valid);
    return std::move(*this);
}

WebView WebView::on_script_message(std::string name, ScriptHandler handler) && {
    // One handler per name: a later registration replaces the earlier one. The name is compared
    // here before the next line moves it away.
    std::erase_if(o_->handlers, [&](const auto &h) { return h.first == name; });
    o_->handlers.emplace_back(std::move(name), std::move(handler));
    return std::move(*this);
}

// Strips slashes at both ends and leaves inner ones: "/docs/site/" becomes "docs/site", and a text
// of slashes alone becomes empty.
std::string into_inline_site(std::string_view dir) {
    while (!dir.empty() && dir.front() == '/')
        dir.remove_prefix(1);
    while (!dir.empty() && dir.back() == '/')
        dir.remove_suffix(1);
    return std::string(dir);
}

WebView web_view_inline(std::string_view dir) {
    register_script_eval();
    WebView view;
    return std::move(view).site_root(into_inline_site(dir));
}

WebView web_view_resources(resources::ResourceProvider provider, std::string_view path) {
    // The address is asked for here, before the provider is moved into the view on the next line.
    WebView view(zox_reactive::Signal<std::string>(provider.url(path)));
    return std::move(view).resources(std::move(provider)).native_context_menu(true);
}

std::string PrepareError::message() const {
    return "no index.html under resource/assets/" + root;
}

std::expected<std::string, PrepareError> prepare_site(std::string_view dir) {
    std::string root = into_inline_site(dir);
    // The lookup of index.html stands for the whole folder: other files are not checked. On
    // success the caller gets the stripped root, and on failure the error carries the same root
    // for its message.
    if (!zox_spec::resource::resource(root + "/index.html"))
        return std::unexpected(PrepareError{root});
    return root;
}

void open_app_link(const std::string &address) {
    // The scheme is checked before the system is asked to open anything. The warning leaves the
    // address out, so a page's link does not end up in the log.
    if (!system_openable(address)) {
        zox_process::log::warn("zox_piece_webview", "not opening a page's link with an unsupported scheme");
        return;
    }
    zox_core::open_url(address);
}

namespace {

// What the handler and bindings share for one built view.
struct Live {
    RNode node;
    std::shared_ptr<WebView::Options> o;
    // The Loader holds a copy that shares this observer's cell, so a load it starts is known here
    // as well.
    navigation::Observer observer;
    // True from the start of a load until its finish report. on_url publishes nothing while it is
    // false, so each path that starts a load must set it.
    bool navigating = false;
    bool blocked = false;
    // The address the view itself reported last: writing it into the url
    // binding must not load it a second time.
    std::optional<std::string> reported;
    // Set only when the channel is connected to this view.
    std::optional<WebChannel> channel;
    // Set only for inline HTML on a view that is not blocked; where it is set, the html text is
    // bound in place of the url.
    std::optional<html::Loader> loader;
    // The sinks and media below are set only when the matching option was given, so the handlers
    // test them before use.
    std::optional<content::BlockedSink> blocked_sink;
    std::optional<LatestSink<PageState>> page_sink;
    std::optional<LatestSink<ScrollState>> scroll_sink;
    std::optional<controls::Media> media;
    bool gone = false; // the scope ended: late prompt answers go nowhere
};

// The view's one patch sink: a view left blank because its engine cannot honour
// its profile answers evaluations at once and takes no other patch.
void deliver(const Live &live, WebPatch patch) {
    if (live.blocked) {
        // An evaluation has a caller waiting for its id, so it is resolved with an error. Dropping
        // it like the other patches would leave that caller without an answer.
        if (const auto *eval = std::get_if<WebPatch::Evaluate>(&patch.value))
            resolve(eval->id, engine_error("Unsupported", "private browsing unavailable"));
        return;
    }
    send_patch(live.node, std::move(patch));
}

// One load of the address, or of the inline HTML when the view shows some.
WebPatch load_patch(Live &live, const std::string &address) {
    // A plain address carries no document id, so the number that start returns is not needed.
    // Passing false also ends the tagged state that an inline document may have left in the cell.
    live.observer.start(address, false);
    return WebPatch{WebPatch::Navigate{address}};
}

std::optional<WebPatch> html_patch(Live &live, const std::string &text) {
    if (!live.loader)
        return std::nullopt;
    // load has already started the navigation with the observer, so this patch must not be
    // followed by another start.
    const html::Answer answer = live.loader->load(text);
    // The loader answers an address when its own provider serves the document; otherwise it
    // answers the text with the tagged address as its base.
    if (const auto *nav = std::get_if<html::Navigate>(&answer))
        return WebPatch{WebPatch::Navigate{nav->url}};
    const auto &doc = std::get<html::HtmlDocument>(answer);
    return WebPatch{WebPatch::LoadDocument{doc.bytes, doc.base_url}};
}

void on_link(Live &live, const std::string &address) {
    const bool engine = engine_scheme(address);
    const auto &o = *live.o;
    // With no callback that applies to this address, the system is asked to open it. external_link
    // does not apply to an engine address, so on its own it does not change this case.
    if (!o.app_link && (!o.external_link || engine)) {
        open_app_link(address);
        return;
    }
    // After the test above, the function chosen here is set: either external_link for an address
    // outside the engine, or app_link.
    const LinkPolicy policy = (!engine && o.external_link) ? o.external_link(address) : o.app_link(address);
    // System hands the address on, and View loads it here if the engine knows the scheme. In the
    // remaining cases, Handled among them, nothing more happens.
    if (policy == LinkPolicy::System) {
        open_app_link(address);
    } else if (policy == LinkPolicy::View && engine) {
        // Set before the patch goes out, so that the finish report of this load is published.
        live.navigating = true;
        deliver(live, load_patch(live, address));
    }
}

void on_message(Live &live, const std::string &payload) {
    // The false turns exceptions off: malformed text gives a discarded value, which is not an
    // object and so ends here.
    const auto json = nlohmann::json::parse(payload, nullptr, false);
    if (!json.is_object())
        return;
    const auto id = json.find("id");
    const auto message = json.find("message");
    // A reply can only be addressed by its id, so a message without an unsigned one gets none.
    if (id == json.end() || !id->is_number_unsigned() || message == json.end() || !message->is_object())
        return;
    navigation::ScriptMessage m;
    // A missing field, or one that is not a string, reads as empty text.
    auto text = [&](const char *k) {
        auto it = message->find(k);
        return it != message->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    m.name = text("name");
    m.payload = text("payload");
    m.origin = text("origin");
    // Without a boolean the flag stays false, so a policy for the main frame only refuses the
    // message.
    if (auto mf = message->find("main_frame"); mf != message->end() && mf->is_boolean())
        m.main_frame = mf->get<bool>();
    // The channel's own signal is taken here and does not reach the handlers. When no channel is
    // connected, the name is treated like any other.
    if (m.name == channel::kSignalName && live.channel) {
        // The empty reply is sent before the channel acts, so the page's call is settled whatever
        // signal() leads to.
        deliver(live, WebPatch{WebPatch::ScriptReply{id->get<std::uint64_t>(), std::string()}});
        live.channel->signal();
        return;
    }
    // No handler, or a refused message: an empty reply, so the page never waits.
    // A handler's own "no reply" settles the page's promise with null.
    std::optional<std::string> reply = std::string();
    if (live.o->policy.accepts(m.origin, m.main_frame))
        for (const auto &[name, handler] : live.o->handlers)
            if (name == m.name) {
                // Names are unique in the list, so the search ends at the first match. An empty
                // optional from the handler is passed on as it is and differs from the empty text
                // set above.
                reply = handler(m);
                break;
            }
    deliver(live, WebPatch{WebPatch::ScriptReply{id->get<std::uint64_t>(), reply}});
}

void on_url(Live &live, const std::string &address) {
    // A report about an older inline document is dropped here, channel and all.
    const auto published = live.observer.finish(address);
    // finish has run by now even when nothing is published, so the observer closes its navigation
    // in either case.
    if (!live.navigating || !published)
        return;
    // Cleared before the url is set and the callbacks run, so that a load they start can set it
    // again and keep it.
    live.navigating = false;
    // Must come before the url is set: the binding compares the new address with this one, and
    // would otherwise load the page that has just finished.
    live.reported = *published;
    live.o->url.set(*published);
    // The channel and the media control hear of the finished document before the application's
    // on_load, so they have been told when it runs.
    if (live.channel)
        live.channel->loaded();
    if (live.media)
        live.media->loaded();
    if (live.o->on_load)
        zox_reactive::untrack([&] { live.o->on_load(); });
}

// The answer goes back as a patch while the view lives; the page's prompt
// stays open until the native side hears it or dismisses it.
void on_prompt(const std::shared_ptr<Live> &live, const std::string &text) {
    // The application may keep the answer function for as long as it likes. A weak pointer lets
    // the Live record go in the meantime, and an answer that comes afterwards does nothing.
    std::weak_ptr<Live> weak = live;
    browsing::AnswerFn answer = [weak](std::uint64_t id, const browsing::Answer &a) {
        auto l = weak.lock();
        // The record can outlive the view's scope when something else still holds it, so the flag
        // is tested as well as the pointer.
        if (!l || l->gone)
            return;
        deliver(*l, WebPatch{WebPatch::PromptAnswer{id, browsing::to_json(a)}});
    };
    zox_reactive::untrack([&] { live->o->browsing.prompt(text, std::move(answer)); });
}

void on_notice(Live &live, const std::string &text) {
    const auto notice = browsing::parse_notice(text);
    if (!notice)
        return;
    // A failed load is told three times, in this order: to the observer, to the load_error
    // callback, and below to the general notice handler with the raw text.
    if (const auto *e = std::get_if<browsing::LoadError>(&*notice)) {
        // The observer drops a failure that names an older inline document, but the callbacks that
        // follow are still called for it.
        live.observer.failed(
            {e->url, e->text, e->code, std::string(browsing::load_error_kind_name(e->error))});
        if (live.o->load_error)
            zox_reactive::untrack([&] { live.o->load_error(*e); });
    }
    zox_reactive::untrack([&] { live.o->browsing.notice(text); });
}

// An entry acts only on a public web address it was offered for.
void on_menu(Live &live, const std::string &text) {
    if (live.o->page_menu.empty() || !live.o->page_menu_action)
        return;
    const auto action = parse_menu_action(text);
    if (!action || !context_menu::web_address(action->url))
        return;
    // Only an id from the list given to page_menu is passed on; an unknown id is ignored.
    for (const WebMenuItem &entry : live.o->page_menu)
        if (entry.id == action->id) {
            zox_reactive::untrack([&] { live.o->page_menu_action(*action); });
            return;
        }
}

void dispatch(const std::shared_ptr<Live> &live, const Event &event) {
    const auto *custom = event.get_if<Event::Custom>();
    if (!custom)
        return;
    // The number says what the text means. From 1 upwards it is the id of an evaluation; 0 and the
    // negative values name the kinds of report below. A number without a branch, such as -2, is
    // dropped.
    const double n = custom->number;
    if (n >= 1) {
        // The id travels as a double, which holds whole numbers exactly up to 2 to the power 53.
        resolve(static_cast<std::uint64_t>(n), custom->text);
    } else if (n == 0) {
        // The view has reached an address, and the text is that address.
        on_url(*live, custom->text);
    } else if (n == -1) {
        on_link(*live, custom->text);
    } else if (n == -4) {
        if (!live->o->new_tab)
            return;
        const auto j = nlohmann::json::parse(custom->text, nullptr, false);
        if (!j.is_object() || !j.contains("url") || !j["url"].is_string())
            return;
        const auto bg = j.find("background");
        // background counts as false when it is missing or not a boolean, while a request without
        // a text url has been dropped above.
        NewTabRequest req{j["url"].get<std::string>(), bg != j.end() && bg->is_boolean() && bg->get<bool>()};
        live->o->new_tab(req);
    } else if (n == -5) {
        // Text that does not decode is ignored, here and in the branches for scrolling, blocked
        // loads, rule errors and media.
        if (auto state = decode_page_state(custom->text)) {
            // A loading report starts a navigation the view began itself (a reload, a page's own link).
            if (state->loading && !state->url.empty())
                live->navigating = true;
            // The observer is told before the page state is published, so it may already have
            // reported Started or Redirected when the sink gets the state.
            live->observer.progress(*state);
            if (live->page_sink)
                live->page_sink->report(*state);
        }
    } else if (n == -6) {
        if (live->scroll_sink)
            if (auto state = decode_scroll_state(custom->text))
                live->scroll_sink->report(*state);
    } else if (n == -7) {
        // Loads are only gathered here; the deliver_blocked task takes them out and calls the
        // application.
        if (live->blocked_sink)
            if (auto loads = content::parse_blocked(custom->text))
                live->blocked_sink->extend(std::move(*loads));
    } else if (n == -8) {
        on_message(*live, custom->text);
    } else if (n == -9) {
        if (live->o->rules_error)
            if (auto error = parse_rules_error(custom->text))
                zox_reactive::untrack([&] { live->o->rules_error(*error); });
    } else if (n == -10) {
        if (auto report = parse_media_report(custom->text)) {
            // With no callback the decision stays 0. An answer is sent in either case, because the
            // native side has a request open under this id.
            std::uint8_t decision = 0;
            if (live->o->media_request)
                decision = zox_reactive::untrack([&] { return live->o->media_request(*report); });
            deliver(*live, WebPatch{WebPatch::MediaAnswer{report->id, decision}});
        }
    } else if (n == -14) {
        if (live->channel)
            live->channel->signal();
    } else if (n == -11) {
        on_prompt(live, custom->text);
    } else if (n == -13) {
        on_menu(*live, custom->text);
    } else if (n == -12) {
        // on_notice passes the notice to the general handler first; the loss of the renderer is
        // then read from the same text.
        on_notice(*live, custom->text);
        const auto j = nlohmann::json::parse(custom->text, nullptr, false);
        if (j.is_object() && j.value("kind", std::string()) == "renderer-gone") {
            const auto c = j.find("crashed");
            const bool crashed = c != j.end() && c->is_boolean() && c->get<bool>();
            // The channel is reset before the observer and the callback run, so an application
            // that reloads at once does so after the reset.
            if (live->channel)
                live->channel->reset();
            live->observer.emit({navigation::NavigationKind::RendererGone{crashed}});
            if (live->o->on_renderer_gone)
                zox_reactive::untrack([&] { live->o->on_renderer_gone(crashed); });
        }
    }
}

// Delivers blocked loads in batches, resting between them.
zox_async::Async<void>
deliver_blocked(content::BlockedSink sink,
                std::function<void(const std::vector<content::BlockedLoad> &)> callback) {
    for (;;) {
        // The coroutine rests here until there is a batch. An empty result ends the loop for good.
        auto batch = co_await sink.take_or_wait();
        if (!batch)
            co_return;
        // untrack keeps signals read by the application's callback from becoming dependencies of
        // reactive code that may be running.
        zox_reactive::untrack([&] { callback(*batch); });
        // The pause bounds how often the callback runs: a page with many blocked loads gives
        // larger batches, not more calls.
        co_await zox_core::present::sleep(kBlockedBatchMs);
    }
}

zox_async::Async<void> report_state_soon(RNode node) {
    // A sleep of zero lets build return before the patch is sent.
    co_await zox_core::present::sleep(0);
    send_patch(node, WebPatch{WebPatch::ReportState{}});
}

// One provider per (engine, session key) for the life of the thread.
struct SessionKey {
    // Both fields take part in the order, so the same session key under two engines gives two
    // entries.
    WebRenderer renderer;
    std::uint64_t key;
    auto operator<=>(const SessionKey &) const = default;
};
std::map<SessionKey, std::pair<resources::ResourceProvider, std::string>> &session_resources() {
    thread_local std::map<SessionKey, std::pair<resources::ResourceProvider, std::string>> map;
    return map;
}

} // namespace

// The order matters: the provider and the start address are settled first, then the properties are
// filled, then the node is made. What needs the node, such as the bindings, the script handle and
// the event handler, comes after that.
RNode WebView::build(zox_core::BuildCx cx) && {
    auto o = o_;
    auto live = std::make_shared<Live>();
    live->o = o;
    // Decided once here. A blocked view still gets a node, but it shows a blank page, has no
    // loader or channel, and takes no patches.
    live->blocked = profile_blocked(o->renderer, o->profile);
    live->observer = navigation::Observer(o->on_navigation);
    if (o->html && !live->blocked) {
        live->loader.emplace(o->html_settings, live->observer);
        // A document with a base is served by the loader's own provider, which takes the place of
        // one given through resources.
        if (live->loader->provider())
            o->resources = live->loader->provider()->provider();
    }
    // Clamped here and again in the binding below, so the first value and later ones keep to the
    // same range.
    const double zoom = WebSettings::clamp_zoom(o->zoom ? o->zoom->get_untracked() : 1.0);
    const bool desktop = o->desktop ? o->desktop->get_untracked() : false;
    const bool scripts_on = o->scripts_on ? o->scripts_on->get_untracked() : true;
    if (o->on_blocked)
        live->blocked_sink.emplace();
    // The channel needs an inline site, the WebView engine and a view that is not blocked. Asking
    // for one elsewhere is ignored without an error.
    const bool use_channel =
        o->channel && !o->site_root.empty() && !live->blocked && o->renderer == WebRenderer::WebView;

    // An inline site with no address yet starts at its entry page, as a file: the
    // channel's prefix is that folder's address.
    if (!o->site_root.empty() && o->url.get_untracked().empty() && !o->html)
        if (const auto dir = zox_spec::resource::resolve_asset_dir(o->site_root))
            o->url.set(channel_file_url(*dir) + "index.html");
    const std::uint64_t key = session_key(o->session, o->profile);
    // The first view of a session stores its provider and start address; a later one with the same
    // engine and key drops its own and takes the stored pair. Its url is set to that first
    // address, not to the last page visited. Inline HTML stays out of this.
    if (!o->html && o->session && o->resources) {
        auto &map = session_resources();
        const SessionKey k{o->renderer, key};
        if (auto it = map.find(k); it != map.end()) {
            o->resources = it->second.first;
            o->url.set(it->second.second);
        } else {
            map.emplace(k, std::make_pair(*o->resources, o->url.get_untracked()));
        }
    }

    WebProps props;
    if (live->blocked) {
        props.url = "about:blank";
    } else if (live->loader) {
        const std::string text = o->html->get_untracked();
        // The first document is loaded before the node exists, so its navigation is already
        // started and its tagged address can go into the properties.
        const html::Answer answer = live->loader->load(text);
        if (const auto *nav = std::get_if<html::Navigate>(&answer)) {
            props.url = nav->url;
        } else {
            const auto &doc = std::get<html::HtmlDocument>(answer);
            props.url = "about:blank";
            props.document = WebPatch::LoadDocument{doc.bytes, doc.base_url};
        }
    } else {
        props.url = o->url.get_untracked();
        // A view without an address has nothing to load, so no navigation is started for it.
        if (!props.url.empty())
            live->observer.start(props.url, false);
    }
    if (o->resources && !live->blocked)
        props.resource_provider = o->resources->number();
    props.storage_key = o->profile.storage_key();
    props.profile = o->profile;
    props.session_key = key;
    props.site_root = o->site_root;
    props.entry_page = o->site_root.empty() ? std::string() : std::string("index.html");
    props.user_scripts = o->scripts;
    props.content_rules = o->rules ? o->rules->get_untracked() : std::vector<rules::ContentRuleList>{};
    props.page_texts = o->page_texts;
    // The signal name is left out here when the channel is used, because it is added once below;
    // otherwise it would be listed twice.
    for (const auto &[name, _] : o->handlers)
        if (!use_channel || name != channel::kSignalName)
            props.message_handlers.push_back(name);
    if (use_channel)
        props.message_handlers.emplace_back(channel::kSignalName);
    props.blocked_sink = live->blocked_sink;
    props.channel = use_channel;
    props.user_agent = o->user_agent;
    props.zoom = zoom;
    props.desktop_mode = desktop;
    props.scripts_enabled = scripts_on;
    props.renderer = o->renderer;
    props.blocked = live->blocked;
    // From here the native view learns only whether a callback exists; the functions themselves
    // stay in Options.
    props.blocked_callback = static_cast<bool>(o->on_blocked);
    props.new_tab_handler = static_cast<bool>(o->new_tab);
    props.app_link_policy = static_cast<bool>(o->app_link);
    props.external_links_outside = static_cast<bool>(o->external_link);
    props.keep_running = o->keep_running;
    props.native_context_menu = o->native_context_menu;
    props.back_forward_gestures = o->gestures;
    props.report_renderer_loss = static_cast<bool>(o->on_renderer_gone);
    if (o->page_menu_action)
        props.page_menu = o->page_menu;
    if (o->new_tab)
        props.new_tab_labels = o->new_tab_labels;
    props.report_auth = static_cast<bool>(o->browsing.auth);
    props.downloads_allowed = static_cast<bool>(o->browsing.download);

    const renderer::surface::Host *surface =
        o->renderer == WebRenderer::Servo ? renderer::surface::get(WebRenderer::Servo) : nullptr;
    // With a surface host the node is a plain canvas and the web properties go to the host through
    // attach. Without one the properties go to the web view node itself.
    const RNode node =
        surface ? cx.leaf("zox.canvas", zox_pieces::CanvasProps{}) : cx.leaf(kWebViewKind, props);
    if (surface)
        renderer::surface::attach(*surface, props, node);
    live->node = node;
    // Matches the load that the first properties ask for, so that its finish report is published.
    live->navigating = !props.url.empty() && !live->blocked;
    if (live->blocked) {
        set_private_blocked(node, true);
        // The mark is taken back when the scope ends, so it does not outlast the view.
        zox_reactive::Scope::current().on_cleanup([node] { set_private_blocked(node, false); });
    }

    // Either the HTML or the url drives the view, not both. Each binding is seeded with the value
    // the node was built from, and a blocked view gets neither.
    if (live->loader) {
        zox_reactive::bind_seeded(
            o->html->get_untracked(), [h = *o->html] { return h.get(); },
            [live](const std::string &text) {
                if (auto patch = html_patch(*live, text)) {
                    live->navigating = true;
                    deliver(*live, std::move(*patch));
                }
            });
    } else if (!live->blocked) {
        zox_reactive::bind_seeded(
            o->url.get_untracked(), [url = o->url] { return url.get(); },
            [live](const std::string &address) {
                if (live->reported && *live->reported == address)
                    return;
                // Forgotten once another address is asked for. After a report of A, a change to B
                // and then back to A must load A again, which the test above would prevent if A
                // were still remembered.
                live->reported.reset();
                live->navigating = true;
                deliver(*live, load_patch(*live, address));
            });
    }
    auto command = [&](const std::optional<zox_reactive::Trigger> &t, std::function<void()> run) {
        if (!t)
            return;
        // The first function only tracks the trigger; the 0 it returns carries nothing, and run
        // ignores it.
        zox_reactive::watch(
            [t = *t] {
                t.track();
                return 0;
            },
            [run = std::move(run)](int) { run(); });
    };
    // The patch is copied for each firing, because the same command may be used many times.
    auto send = [live](WebPatch patch) { return [live, patch] { deliver(*live, patch); }; };
    // Loads the current text or address again, as a new navigation with a new start. Unlike the
    // url binding, it does not compare the address with the reported one.
    command(o->load, [live] {
        live->navigating = true;
        if (live->loader) {
            if (auto patch = html_patch(*live, live->o->html->get_untracked()))
                deliver(*live, std::move(*patch));
        } else {
            deliver(*live, load_patch(*live, live->o->url.get_untracked()));
        }
    });
    command(o->back, send(WebPatch{WebPatch::Back{}}));
    command(o->forward, send(WebPatch{WebPatch::Forward{}}));
    command(o->stop, send(WebPatch{WebPatch::Stop{}}));
    command(o->reload, [live] {
        // The observer goes first, so that Started is reported before the native side can answer.
        // navigating is left alone here; the loading report sets it.
        live->observer.reload();
        deliver(*live, WebPatch{WebPatch::Reload{}});
    });
    command(o->hard_reload, [live] {
        live->observer.reload();
        deliver(*live, WebPatch{WebPatch::HardReload{}});
    });
    if (o->zoom && o->zoom->is_dynamic())
        zox_reactive::bind_seeded(
            zoom, [z = *o->zoom] { return WebSettings::clamp_zoom(z.get()); },
            [live](const double &v) { deliver(*live, WebPatch{WebPatch::Zoom{v}}); });
    if (o->rules && o->rules->is_dynamic())
        zox_reactive::bind_seeded(
            props.content_rules, [r = *o->rules] { return r.get(); },
            [live](const std::vector<rules::ContentRuleList> &lists) {
                deliver(*live, WebPatch{WebPatch::Rules{lists}});
            });
    if (o->desktop && o->desktop->is_dynamic())
        zox_reactive::bind_seeded(
            desktop, [d = *o->desktop] { return d.get(); },
            [live](const bool &v) { deliver(*live, WebPatch{WebPatch::DesktopMode{v}}); });

    // The channel and the media control both work through a script handle, so one is made when the
    // application gave none.
    if (!o->js && (use_channel || o->media))
        o->js = JsHandle();
    if (o->js) {
        o->js->has_menu.set(use_channel ? std::optional<bool>(o->channel->has_menu()) : std::nullopt);
        o->js->channel_generation.set(std::nullopt);
        o->js->renderer_signal.set(o->renderer);
        o->js->unsupported.set(live->blocked);
        // Set last, so that code woken by the new node finds the other values of the handle
        // already in place.
        o->js->node.set(node);
        zox_reactive::Scope::current().on_cleanup([js = *o->js, node] {
            // The handle may have moved on to a newer view by the time this scope ends. It is
            // cleared only while it still names this node; a signal that can no longer be read
            // counts as naming none.
            if (js.node.try_with([](const std::optional<RNode> &n) { return n; }).value_or(std::nullopt) ==
                node)
                js.node.set(std::nullopt);
        });
    }
    if (o->media) {
        const bool first = o->media->get_untracked();
        // The control begins as not suspended, and a first value of true goes through set like a
        // later change.
        live->media.emplace(*o->js, false);
        if (first)
            live->media->set(true);
        if (o->media->is_dynamic())
            zox_reactive::bind_seeded(
                first, [m = *o->media] { return m.get(); }, [live](const bool &v) { live->media->set(v); });
    }
    if (use_channel) {
        // An explicit prefix takes the place of the site root when the channel is bound.
        const bool bound = o->channel_prefix.empty()
                               ? o->channel->bind(*o->js, o->site_root, false, scripts_on)
                               : o->channel->bind_prefix(*o->js, o->channel_prefix, scripts_on);
        // A channel that could not be bound is not stored, so the handlers treat the view as one
        // without a channel.
        if (bound)
            live->channel = *o->channel;
    }
    // Scripts off takes the channel away before the view hears of it.
    if (o->scripts_on && o->scripts_on->is_dynamic())
        zox_reactive::bind_seeded(
            scripts_on, [s = *o->scripts_on] { return s.get(); },
            [live](const bool &v) {
                if (live->channel)
                    live->channel->set_enabled(v);
                deliver(*live, WebPatch{WebPatch::ScriptsEnabled{v}});
            });
    if (o->page_state)
        live->page_sink.emplace(*o->page_state);
    if (o->scroll_state)
        live->scroll_sink.emplace(*o->scroll_state);
    if (live->blocked_sink) {
        auto task = zox_core::present::task(deliver_blocked(*live->blocked_sink, o->on_blocked));
        // The task is stopped before the sink is closed, so closing does not wake it for one more
        // batch.
        zox_reactive::Scope::current().on_cleanup([task, sink = *live->blocked_sink] {
            task.abort();
            sink.close();
        });
    }
    zox_reactive::Scope::current().on_cleanup([node, live] {
        // The flag is set before the open requests are failed, so a prompt answer given in
        // response is already dropped.
        live->gone = true;
        fail_node_requests(node);
    });
    cx.on(node, [live](const Event &e) { dispatch(live, e); });
    // Asks for the page's first state, which fills the application's signal. A blocked view is
    // left out because this patch does not pass through deliver.
    if (o->page_state && !live->blocked)
        zox_core::present::task(report_state_soon(node));
    return node;
}

} // namespace zox_piece_webview
