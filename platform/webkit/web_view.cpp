/*
 * Embeds WebKitGTK pages for the rest of the program and connects them to native code in both
 * directions. A view's constructor fills a content manager with scripts and a settings object,
 * then creates the engine view, either fresh or related to a view that was warmed up earlier. From
 * there signals arrive at free functions that receive the raw Impl pointer and forward to the
 * stored callbacks. A page's message goes by DOM event from the page's world to an isolated world,
 * then to on_message, and its answer comes back along the same path. Requests for the zox-resource
 * scheme go to one process-wide responder, and their answers are finished on the main loop. The
 * web context is shared state as well: it is created at first use, and spelling and language
 * settings apply to it rather than to a single view.
 */
#include "platform/webkit/web_view.h"
#include "platform/webkit/load_errors.h"

#include <gtk/gtk.h>
#include <jsc/jsc.h>
#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>

namespace platform::webkit {

namespace {

constexpr const char *kWorld = "zox-bridge";
// The same name is written out in kStamp as messageHandlers.zoxBridge and in the detail of the
// signal connected by the constructor, so a change here must be made in both places.
constexpr const char *kHandler = "zoxBridge";

// The page's half of the bridge: page scripts reach native code only by a DOM
// event that the isolated world below picks up. Defined once per window, not
// writable; a name the view does not list is refused in the page.
constexpr const char *kPageBridgeHead = "(() => { const NAMES = ";
// The head stops after "const NAMES = " and this part starts with the semicolon, so the JSON array
// placed between them completes the statement. Ids count up from 1 and tie a reply to its promise;
// an entry is deleted before its promise resolves, so a second reply with the same id finds
// nothing. Only a null or undefined payload turns into an empty string: 0 is sent as "0".
constexpr const char *kPageBridgeBody = R"JS(;
  if (Object.prototype.hasOwnProperty.call(window, 'zoxMessage')) return;
  let serial = 0; const waiting = new Map();
  addEventListener('zox-bridge-reply', (e) => {
    let d; try { d = JSON.parse(e.detail); } catch (x) { return; }
    const w = d && waiting.get(d.id); if (!w) return; waiting.delete(d.id); w(d.reply === undefined ? null : d.reply);
  });
  Object.defineProperty(window, 'zoxMessage', {value: (name, payload) => {
    name = String(name);
    if (!NAMES.includes(name)) return Promise.reject(new Error('no handler ' + name));
    return new Promise((resolve) => {
      const id = ++serial; waiting.set(id, resolve);
      dispatchEvent(new CustomEvent('zox-bridge-post', {detail: JSON.stringify({id, name, payload: payload == null ? '' : String(payload)})}));
    });
  }});
})();)JS";

// A JSON array of the names (each a plain string literal).
std::string names_json(const std::vector<std::string> &names) {
    // Builds the array that the constructor pastes into the page script. For the names a and b"c
    // the result is ["a","b\"c"].
    std::string out = "[";
    for (const std::string &n : names) {
        // Longer than the opening bracket means that a name has been written already, so a comma
        // is due.
        if (out.size() > 1)
            out += ',';
        out += '"';
        // Unsigned matters: where char is signed, the bytes of a UTF-8 sequence would be negative,
        // pass the test for control characters and be escaped one by one.
        for (unsigned char c : n) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
        out += '"';
    }
    // U+2028 and U+2029 end a line in older script parsers.
    for (std::size_t at; (at = out.find("\xE2\x80\xA8")) != std::string::npos;)
        out.replace(at, 3, "\\u2028");
    for (std::size_t at; (at = out.find("\xE2\x80\xA9")) != std::string::npos;)
        out.replace(at, 3, "\\u2029");
    return out + "]";
}

// The isolated world's half: the page cannot see this handler, and the origin
// and frame it adds are the frame's own.
constexpr const char *kStamp = R"JS((() => {
  addEventListener('zox-bridge-post', (e) => {
    let d; try { d = JSON.parse(e.detail); } catch (x) { return; }
    if (!d || typeof d !== 'object') return;
    window.webkit.messageHandlers.zoxBridge.postMessage({name: String(d.name), payload: String(d.payload), origin: String(location.origin), main_frame: window === top})
      .then((r) => dispatchEvent(new CustomEvent('zox-bridge-reply', {detail: JSON.stringify({id: d.id, reply: r === undefined || r === null ? null : String(r)})})), () => {});
  });
})();)JS";

// The mutex guards responder, which one thread may replace while a request is being taken up.
struct SchemeState {
    std::mutex mutex;
    SchemeResponder responder;
};
SchemeState &scheme_state() {
    // Allocated and not deleted, so the mutex stays usable even for code that runs while static
    // objects are destroyed at exit.
    static SchemeState *s = new SchemeState;
    return *s;
}

void on_scheme_request(WebKitURISchemeRequest *request, gpointer);

// Under GTK's software renderer the pages are drawn without GPU compositing
// (see the views' settings), yet the engine's DMA-BUF renderer sets up the GL
// driver while the first context is made, before the page's process can be
// started: tens of milliseconds of every start. Without it the page's process
// starts first and its frames are the same. The engine decides while the
// context is made, so the variable is put back at once: no child inherits it.
WebKitWebContext *new_context() {
    const bool software = g_strcmp0(g_getenv("GSK_RENDERER"), "cairo") == 0;
    // A value that is already in the environment is left alone. This also makes the unset below
    // correct: it is reached only if the variable did not exist before, so there is no old value
    // to restore.
    if (!software || g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER"))
        return webkit_web_context_new();
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", TRUE);
    WebKitWebContext *c = webkit_web_context_new();
    g_unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    return c;
}

WebKitWebContext *context() {
    // The static initialiser runs once, so the scheme is registered a single time and before a
    // view can load from it. The context is kept until the process ends.
    static WebKitWebContext *ctx = [] {
        WebKitWebContext *c = new_context();
        webkit_web_context_register_uri_scheme(c, "zox-resource", on_scheme_request, nullptr, nullptr);
        // Local and secure: remote pages cannot load it, and its pages are a secure context.
        WebKitSecurityManager *sm = webkit_web_context_get_security_manager(c);
        webkit_security_manager_register_uri_scheme_as_local(sm, "zox-resource");
        webkit_security_manager_register_uri_scheme_as_secure(sm, "zox-resource");
        // Lets CORS requests be made to the scheme at all; answer_on_main then adds the header
        // that says which origin may read the answer.
        webkit_security_manager_register_uri_scheme_as_cors_enabled(sm, "zox-resource");
        return c;
    }();
    return ctx;
}

// A view of nothing whose process the next view on the default store shares.
WebKitWebView *&warm_view() {
    // Holds an owned reference from prewarm() until a WebView constructor takes the view and puts
    // null back. It is returned by reference so that both can assign to it.
    static WebKitWebView *view = nullptr;
    return view;
}

// One answer on its way to the main loop. It owns a reference to the request but only a weak one
// to the view, so a waiting answer does not keep a closed view alive. answer_on_main releases it
// all.
struct Pending {
    WebKitURISchemeRequest *request;
    GWeakRef view;
    SchemeResponse response;
    std::string origin;
};

// "zox-resource://p1" of "zox-resource://p1/a/b".
std::string origin_of(const std::string &uri) {
    // For the example above, "://" is at 12, the search for the next slash starts at 15 and finds
    // it at 17, and the first 17 characters are kept. With no slash after the host, find gives
    // npos and the whole text is returned. Without "://" the result is empty, and answer_on_main
    // then adds no origin header.
    const auto start = uri.find("://");
    if (start == std::string::npos)
        return {};
    return uri.substr(0, uri.find('/', start + 3));
}

// Runs once as an idle source on the default main context. If the view is gone the request is
// dropped without a response, but the cleanup at the end still takes place.
gboolean answer_on_main(gpointer data) {
    auto *p = static_cast<Pending *>(data);
    if (g_autoptr(GObject) view = static_cast<GObject *>(g_weak_ref_get(&p->view))) {
        // The body is handed to GLib without copying it. This heap-allocated shared_ptr keeps the
        // string alive for as long as the GBytes and the stream reading from it exist, and the
        // free function deletes it. A null body is replaced by an empty string, so data() and
        // size() are valid.
        auto holder = new std::shared_ptr<const std::string>(
            p->response.body ? p->response.body : std::make_shared<const std::string>());
        g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
            (*holder)->data(), (*holder)->size(),
            [](gpointer h) { delete static_cast<std::shared_ptr<const std::string> *>(h); }, holder);
        g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
        g_autoptr(WebKitURISchemeResponse) response =
            webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
        webkit_uri_scheme_response_set_status(response, p->response.status, nullptr);
        webkit_uri_scheme_response_set_content_type(response, p->response.mime.c_str());
        // Append keeps headers that occur more than once. The origin header is set after the loop
        // and with replace, so it wins over one that the responder supplied.
        SoupMessageHeaders *headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        for (const auto &[name, value] : p->response.headers)
            soup_message_headers_append(headers, name.c_str(), value.c_str());
        // WebKit checks even same-origin fetches of a custom scheme against CORS:
        // allow the request's own origin only, so one provider cannot read another's.
        if (!p->origin.empty())
            soup_message_headers_replace(headers, "Access-Control-Allow-Origin", p->origin.c_str());
        webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
        webkit_uri_scheme_request_finish_with_response(p->request, response);
    }
    // The weak reference is known to GObject by its address, so it has to be cleared before the
    // memory holding it is freed.
    g_weak_ref_clear(&p->view);
    g_object_unref(p->request);
    delete p;
    return G_SOURCE_REMOVE;
}

// Passes a request to the responder together with a callback for the answer. The responder may
// answer at once, later or from another thread, because the callback only queues work for the main
// loop.
void on_scheme_request(WebKitURISchemeRequest *request, gpointer) {
    SchemeResponder responder;
    {
        // The responder is copied under the lock and called after it is released. Calling it with
        // the lock held would deadlock if it called set_scheme_responder, since std::mutex is not
        // recursive.
        std::lock_guard lock(scheme_state().mutex);
        responder = scheme_state().responder;
    }
    WebKitWebView *view = webkit_uri_scheme_request_get_web_view(request);
    SchemeRequest req;
    req.uri = webkit_uri_scheme_request_get_uri(request);
    const char *method = webkit_uri_scheme_request_get_http_method(request);
    req.method = method ? method : "GET";
    if (SoupMessageHeaders *h = webkit_uri_scheme_request_get_http_headers(request))
        if (const char *range = soup_message_headers_get_one(h, "Range"))
            req.range = range;
    req.view = reinterpret_cast<std::uintptr_t>(view);
    // With nobody to ask, or no view to answer for, the request is failed here so that the page's
    // load ends with an error instead of waiting.
    if (!responder || !view) {
        g_autoptr(GError) error =
            g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no resource responder");
        webkit_uri_scheme_request_finish_error(request, error);
        return;
    }
    std::string origin = origin_of(req.uri);
    // The reference taken here keeps the request valid until the answer arrives. It is passed on
    // to the Pending made from that answer, and answer_on_main gives it up.
    auto shared = std::make_shared<std::pair<WebKitURISchemeRequest *, WebKitWebView *>>(
        static_cast<WebKitURISchemeRequest *>(g_object_ref(request)), view);
    // Shared by all copies of the callback, so only the first answer counts, whichever copy
    // delivers it. A second one would otherwise hand over the same request reference twice.
    auto answered = std::make_shared<std::once_flag>();
    GMainContext *main = g_main_context_default();
    auto *weak_holder = new GWeakRef;
    g_weak_ref_init(weak_holder, view);
    // The weak reference is made now, while the view surely exists; by the time of the answer it
    // may not. The deleter clears it when the last copy of the callback goes away.
    auto weak = std::shared_ptr<GWeakRef>(weak_holder, [](GWeakRef *w) {
        g_weak_ref_clear(w);
        delete w;
    });
    responder(std::move(req), [shared, answered, main, weak, origin](SchemeResponse response) {
        std::call_once(*answered, [&] {
            // The weak reference inside starts out blank and is initialised once the Pending has
            // its final heap address, because a GWeakRef must not be copied or moved after it is
            // set. If the view is already gone, v is null and so is the new weak reference.
            auto *p = new Pending{shared->first, {}, std::move(response), origin};
            g_autoptr(GObject) v = static_cast<GObject *>(g_weak_ref_get(weak.get()));
            g_weak_ref_init(&p->view, v);
            g_autoptr(GSource) source = g_idle_source_new();
            g_source_set_callback(source, answer_on_main, p, nullptr);
            // Attaching a source is allowed from any thread. This is the point where the answer
            // crosses over to the main loop.
            g_source_attach(source, main);
        });
    });
}

// Copies the converted text and frees the engine's string. A conversion that fails yields null,
// which becomes an empty string.
std::string js_string(JSCValue *value) {
    g_autofree char *s = jsc_value_to_string(value);
    return s ? s : "";
}

} // namespace

// Takes effect for requests that arrive afterwards; those already under way keep the copy they
// started with.
void set_scheme_responder(SchemeResponder responder) {
    std::lock_guard lock(scheme_state().mutex);
    scheme_state().responder = std::move(responder);
}

// Returns the languages that are really in use. If "en_US" and "xx_YY" are asked for and only the
// first has a dictionary, the engine reports "en_US", the lists differ, "en_US" alone is set again
// and returned. An empty request, or one without a single dictionary, turns spell checking off.
std::vector<std::string> check_spelling(const std::vector<std::string> &languages) {
    WebKitWebContext *c = context();
    // The list borrows its pointers from names, so names must live until the call returns. The
    // closing null marks the end of the list, as the engine expects.
    auto set = [c](const std::vector<std::string> &names) {
        std::vector<const gchar *> list;
        for (const std::string &n : names)
            list.push_back(n.c_str());
        list.push_back(nullptr);
        webkit_web_context_set_spell_checking_languages(c, list.data());
    };
    // WebKit loads the dictionaries enchant has and answers with those.
    std::vector<std::string> loaded;
    if (!languages.empty()) {
        set(languages);
        if (const gchar *const *got = webkit_web_context_get_spell_checking_languages(c))
            for (; *got; ++got)
                loaded.emplace_back(*got);
        // Only languages that have a dictionary stay asked for.
        if (!loaded.empty() && loaded != languages)
            set(loaded);
    }
    webkit_web_context_set_spell_checking_enabled(c, !loaded.empty());
    return loaded;
}

// The order of the list is the order of preference. It applies to the shared context and so to its
// views together.
void set_languages(const std::vector<std::string> &languages) {
    std::vector<const gchar *> list;
    for (const std::string &l : languages)
        list.push_back(l.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context(), list.data());
}

// Signal handlers get this object's raw address, which stays the same for the life of the WebView;
// the destructor disconnects them before it can go away. It is held by shared_ptr so that
// unfinished script calls can watch it through a weak_ptr. Both view and content are owned
// references.
struct WebView::Impl {
    WebKitWebView *view = nullptr;
    WebKitUserContentManager *content = nullptr;
    Options options;
    Callbacks callbacks;
    std::vector<gulong> handlers;
};

namespace {

// Travels through the engine as the user data of one script call. The finishing function takes
// ownership of it, and the weak pointer lets the WebView be destroyed while the call is still
// running.
struct EvalCall {
    std::weak_ptr<WebView::Impl> impl;
    std::function<void(std::expected<std::string, std::string>)> done;
};

// Common end of both kinds of script call. Only a string counts as success: a script that yields 2
// reports "non-string reply", while one that yields String(2) succeeds with "2".
void finish_evaluation(EvalCall *call, JSCValue *value, GError *error) {
    std::expected<std::string, std::string> out;
    if (error) {
        out = std::unexpected(std::string(error->message));
    } else if (value && jsc_value_is_string(value)) {
        out = js_string(value);
    } else {
        out = std::unexpected(std::string("non-string reply"));
    }
    // Once the WebView is destroyed the result is discarded, so a caller must not count on done
    // being called.
    if (call->impl.lock() && call->done)
        call->done(std::move(out));
}

void on_evaluated(GObject *source, GAsyncResult *result, gpointer data) {
    std::unique_ptr<EvalCall> call(static_cast<EvalCall *>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    finish_evaluation(call.get(), value, error);
}

// Differs from on_evaluated only in the finish function, which has to match the function that
// started the call.
void on_called(GObject *source, GAsyncResult *result, gpointer data) {
    std::unique_ptr<EvalCall> call(static_cast<EvalCall *>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value =
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    finish_evaluation(call.get(), value, error);
}

// One pending reply to the page. Whoever drops the last copy of the answer
// without using it answers empty: the page's promise settles and the reply
// and its context are released.
class ReplyCell {
public:
    // Takes its own references because the answer may come long after on_message has returned.
    // Copying is disabled below, since two cells would release the same pair twice.
    ReplyCell(WebKitScriptMessageReply *reply, JSCContext *ctx)
        : reply_(webkit_script_message_reply_ref(reply)), ctx_(static_cast<JSCContext *>(g_object_ref(ctx))) {
    }
    ReplyCell(const ReplyCell &) = delete;
    ReplyCell &operator=(const ReplyCell &) = delete;
    ~ReplyCell() { answer(std::nullopt); }
    void answer(const std::optional<std::string> &text) {
        // A null reply_ marks the cell as answered. Later calls, including the one from the
        // destructor, then do nothing.
        if (!reply_)
            return;
        // No text becomes a JavaScript null, which kStamp passes on as null to the page's promise.
        // An empty string stays an empty string, so the page can tell the two apart.
        g_autoptr(JSCValue) v = text ? jsc_value_new_string(ctx_, text->c_str()) : jsc_value_new_null(ctx_);
        webkit_script_message_reply_return_value(reply_, v);
        webkit_script_message_reply_unref(reply_);
        g_object_unref(ctx_);
        reply_ = nullptr;
        ctx_ = nullptr;
    }

private:
    WebKitScriptMessageReply *reply_;
    JSCContext *ctx_;
};

// Turns what kStamp posted into a Message and hands it to the callback. Returning TRUE tells
// WebKit that the reply is taken care of here, even if it is given later.
gboolean on_message(WebKitUserContentManager *, JSCValue *value, WebKitScriptMessageReply *reply,
                    gpointer data) {
    auto *impl = static_cast<WebView::Impl *>(data);
    Message m;
    // A property that is missing or of another type reads as an empty string and false, so a
    // malformed message gives blank fields rather than converted values.
    auto field = [&](const char *name) {
        g_autoptr(JSCValue) v = jsc_value_object_get_property(value, name);
        std::string s = v && jsc_value_is_string(v) ? js_string(v) : std::string();
        bool b = v && jsc_value_is_boolean(v) && jsc_value_to_boolean(v);
        return std::pair{s, b};
    };
    if (jsc_value_is_object(value)) {
        m.name = field("name").first;
        m.payload = field("payload").first;
        m.origin = field("origin").first;
        m.main_frame = field("main_frame").second;
    }
    // Copies of this function share one cell through the shared_ptr. The callback may keep a copy
    // and answer later; when the last copy is dropped, the cell's destructor replies.
    auto answer = [cell = std::make_shared<ReplyCell>(reply, jsc_value_get_context(value))](
                      std::optional<std::string> text) { cell->answer(text); };
    // The list is checked again on this side because a page can dispatch the DOM event itself
    // without going through zoxMessage.
    const bool known = std::find(impl->options.message_handlers.begin(), impl->options.message_handlers.end(),
                                 m.name) != impl->options.message_handlers.end();
    if (!known || !impl->callbacks.message) {
        answer(std::nullopt);
        return TRUE;
    }
    impl->callbacks.message(m, answer);
    return TRUE;
}

void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
    auto *impl = static_cast<WebView::Impl *>(data);
    // The other load stages are ignored here. The engine also reports this stage after a load that
    // failed, so finished does not mean that the page loaded well.
    if (event == WEBKIT_LOAD_FINISHED && impl->callbacks.finished) {
        const char *uri = webkit_web_view_get_uri(view);
        impl->callbacks.finished(uri ? uri : "");
    }
}

// The callback gets no details of what changed; the receiver can read the new values through
// WebView::state(). Neither GObject argument is used, which lets the history handler pass nulls.
void on_notify(GObject *, GParamSpec *, gpointer data) {
    auto *impl = static_cast<WebView::Impl *>(data);
    if (impl->callbacks.state_changed)
        impl->callbacks.state_changed();
}

// The argument is true only for a crash. Other reasons, such as a process ended through
// terminate_web_process(), report false.
void on_terminated(WebKitWebView *, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto *impl = static_cast<WebView::Impl *>(data);
    if (impl->callbacks.gone)
        impl->callbacks.gone(reason == WEBKIT_WEB_PROCESS_CRASHED);
}

// Returning null means that no view is created for a page that asks for a new window. Such a
// request is visible to the decide callback instead, with new_window set.
GtkWidget *on_create(WebKitWebView *, WebKitNavigationAction *, gpointer) {
    return nullptr;
}

gboolean on_decide_policy(WebKitWebView *, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    auto *impl = static_cast<WebView::Impl *>(data);
    // Past this test the decision concerns a navigation or a new window. Both are navigation
    // policy decisions, which makes the cast below valid.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE || !impl->callbacks.decide)
        return FALSE; // WebKit's own answer
    WebKitNavigationAction *action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    NavigationAction a;
    if (WebKitURIRequest *request = webkit_navigation_action_get_request(action))
        if (const char *uri = webkit_uri_request_get_uri(request))
            a.uri = uri;
    const WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
    // A link that a script clicks without a user gesture does not count. A user's Ctrl+click on a
    // link gives link_activated and command true, with shift and history false.
    a.link_activated =
        kind == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED && webkit_navigation_action_is_user_gesture(action);
    a.new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    a.button = webkit_navigation_action_get_mouse_button(action);
    const guint modifiers = webkit_navigation_action_get_modifiers(action);
    a.command = (modifiers & GDK_CONTROL_MASK) != 0;
    a.shift = (modifiers & GDK_SHIFT_MASK) != 0;
    a.history = kind == WEBKIT_NAVIGATION_TYPE_RELOAD || kind == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD ||
                kind == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
    // The callback decides on the spot, so the decision is settled before TRUE tells the engine
    // that it has been handled.
    if (impl->callbacks.decide(a))
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    return TRUE;
}

// The engine takes the page's keys through a text view of its own inside the web
// view, and that text view's own keys would act beside the page's: its menu key
// (Shift+F10, Menu) opens an empty edit menu over the window's corner that keeps
// the keyboard focus when it closes, and Ctrl+Tab moves the toolkit's focus off
// it, after which no Tab reaches the page. Both keys reach the page as well.
void stay_in_page(GtkWidget *text_view) {
    // A connected handler runs before the widget's default one for this signal, so stopping the
    // emission here keeps the default focus move from happening.
    g_signal_stop_emission_by_name(text_view, "move-focus");
}

// Walks through all descendants, because the text view's depth below the web view is the engine's
// own matter. It runs each time focus enters the view, so repeated calls must do no harm.
void keep_keys_in_page(GtkWidget *widget) {
    for (GtkWidget *child = gtk_widget_get_first_child(widget); child;
         child = gtk_widget_get_next_sibling(child)) {
        if (GTK_IS_TEXT_VIEW(child)) {
            gtk_widget_action_set_enabled(child, "menu.popup", FALSE);
            // The mark prevents a second connection on the next focus change. Only its being
            // non-null matters; the child pointer is merely a handy value and is not read back.
            if (!g_object_get_data(G_OBJECT(child), "zox-keys-in-page")) {
                g_object_set_data(G_OBJECT(child), "zox-keys-in-page", child);
                g_signal_connect(child, "move-focus", G_CALLBACK(stay_in_page), nullptr);
            }
        }
        keep_keys_in_page(child);
    }
}

} // namespace

// Starts a page process ahead of need. A second call does nothing while a warm view is waiting;
// once a WebView has taken it, the next call makes another.
void prewarm() {
    g_return_if_fail(gtk_is_initialized());
    if (warm_view())
        return;
    warm_view() =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context(), "network-session",
                                     webkit_network_session_get_default(), nullptr));
    // The new widget has only a floating reference and no parent, so this makes it owned by the
    // warm_view slot.
    g_object_ref_sink(warm_view());
    // Has to be the same choice as in the WebView constructor, and made before the load below,
    // because a view that joins the started process cannot change it.
    if (g_strcmp0(g_getenv("GSK_RENDERER"), "cairo") == 0)
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(warm_view()),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // WebKit launches a view's process at its first load.
    webkit_web_view_load_uri(warm_view(), "about:blank");
}

bool prewarmed() {
    // Turns false again as soon as a WebView has taken the warm view.
    return warm_view() != nullptr;
}

// The order matters: the message handler and the scripts go into the content manager first, then
// the settings are filled, and only then is the view created with both. Signals are connected
// last.
WebView::WebView(Options options, Callbacks callbacks) : impl_(std::make_shared<Impl>()) {
    impl_->options = std::move(options);
    impl_->callbacks = std::move(callbacks);
    impl_->content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(impl_->content, kHandler, kWorld);
    g_signal_connect(impl_->content, "script-message-with-reply-received::zoxBridge", G_CALLBACK(on_message),
                     impl_.get());
    // A null world means the page's own. The two null lists at the end of each call set no limit
    // on the addresses the script runs for.
    auto add = [&](const char *source, const char *world, bool main_frame_only = false, bool at_end = false) {
        const auto frames =
            main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
        const auto time =
            at_end ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
        g_autoptr(WebKitUserScript) script =
            world ? webkit_user_script_new_for_world(source, frames, time, world, nullptr, nullptr)
                  : webkit_user_script_new(source, frames, time, nullptr, nullptr);
        webkit_user_content_manager_add_script(impl_->content, script);
    };
    // Goes in first, so that the isolated world is listening before the page's half can post. The
    // caller's scripts follow the bridge and can therefore use zoxMessage.
    add(kStamp, kWorld);
    // The names are fixed in the script text at this point. on_message checks against the same
    // option list, so the two sides agree.
    const std::string bridge =
        kPageBridgeHead + names_json(impl_->options.message_handlers) + kPageBridgeBody;
    add(bridge.c_str(), nullptr);
    for (const UserScript &s : impl_->options.user_scripts)
        add(s.source.c_str(), nullptr, s.main_frame_only, s.at_end);

    // Set before the view exists: a view that shares a started process does
    // not take a change of its acceleration policy made afterwards.
    g_autoptr(WebKitSettings) settings = webkit_settings_new();
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    // Governs only scripts that belong to the page's markup. The bridge and the evaluate calls
    // keep working when it is off.
    webkit_settings_set_enable_javascript_markup(settings, impl_->options.scripts_enabled);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings,
                                                                impl_->options.back_forward_gestures);
    apply_user_agent(settings, impl_->options.user_agent);
    // A window GTK draws with its software renderer takes the page's frames as
    // images: composited on the GPU, each would be read back first, which costs
    // more than drawing it without (a keystroke, a caret blink).
    if (g_strcmp0(g_getenv("GSK_RENDERER"), "cairo") == 0)
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    WebKitNetworkSession *session = impl_->options.network_session ? impl_->options.network_session
                                                                   : webkit_network_session_get_default();
    // The warm view was made on the default network session, and a related view shares its
    // session. A view with a session of its own is built separately and leaves the warm one for a
    // later view.
    if (WebKitWebView *warm = warm_view(); warm && session == webkit_network_session_get_default()) {
        // A related view takes its context and store from the warm one.
        impl_->view =
            WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", warm, "settings", settings,
                                         "user-content-manager", impl_->content, nullptr));
        warm_view() = nullptr;
        // Comes after the new view exists, so the shared process has a user at each moment and is
        // not shut down in between.
        g_object_unref(warm); // the process lives on with its new page
    } else {
        impl_->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context(), "settings",
                                                   settings, "user-content-manager", impl_->content,
                                                   "network-session", session, nullptr));
    }
    // Turns the floating reference into one that this object owns, so removing the widget from its
    // parent does not destroy the view.
    g_object_ref_sink(impl_->view);
    // Full transparency lets whatever lies behind the widget show where the page paints no
    // background.
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(impl_->view, &clear);
    webkit_web_view_set_zoom_level(impl_->view, impl_->options.zoom);
    Impl *raw = impl_.get();
    impl_->handlers.push_back(
        g_signal_connect(impl_->view, "load-changed", G_CALLBACK(on_load_changed), raw));
    for (const char *prop :
         {"notify::uri", "notify::title", "notify::estimated-load-progress", "notify::is-loading"})
        impl_->handlers.push_back(g_signal_connect(impl_->view, prop, G_CALLBACK(on_notify), raw));
    impl_->handlers.push_back(
        g_signal_connect(impl_->view, "web-process-terminated", G_CALLBACK(on_terminated), raw));
    impl_->handlers.push_back(g_signal_connect(impl_->view, "create", G_CALLBACK(on_create), raw));
    impl_->handlers.push_back(
        g_signal_connect(impl_->view, "decide-policy", G_CALLBACK(on_decide_policy), raw));
    GtkEventController *focus = gtk_event_controller_focus_new();
    // The swapped connection passes the view as first argument, which is what keep_keys_in_page
    // expects. The controller itself belongs to the view after the next line.
    g_signal_connect_swapped(focus, "enter", G_CALLBACK(keep_keys_in_page), impl_->view);
    gtk_widget_add_controller(GTK_WIDGET(impl_->view), focus);
    // The history list and the editor state are objects of their own, so the destructor must
    // disconnect from them separately. The plus sign turns the lambda into a plain function
    // pointer that G_CALLBACK can cast.
    g_signal_connect_swapped(webkit_web_view_get_back_forward_list(impl_->view), "changed",
                             G_CALLBACK(+[](gpointer d) { on_notify(nullptr, nullptr, d); }), raw);
    g_signal_connect_swapped(webkit_web_view_get_editor_state(impl_->view), "changed",
                             G_CALLBACK(+[](gpointer d) {
                                 auto *impl = static_cast<WebView::Impl *>(d);
                                 if (impl->callbacks.editing_changed)
                                     impl->callbacks.editing_changed();
                             }),
                             raw);
}

// Disconnecting comes first: ending the process would otherwise report gone to a WebView that is
// being destroyed, and a parent that still holds the widget could keep it emitting signals with a
// freed Impl. The references are released last because the calls before them still use both
// objects.
WebView::~WebView() {
    g_signal_handlers_disconnect_by_data(impl_->view, impl_.get());
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(impl_->view), impl_.get());
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_editor_state(impl_->view), impl_.get());
    g_signal_handlers_disconnect_by_data(impl_->content, impl_.get());
    webkit_user_content_manager_unregister_script_message_handler(impl_->content, kHandler, kWorld);
    webkit_web_view_terminate_web_process(impl_->view);
    g_object_unref(impl_->view);
    g_object_unref(impl_->content);
}

GtkWidget *WebView::widget() const {
    // The pointer is borrowed. A caller that needs the widget beyond the life of this WebView must
    // take its own reference.
    return GTK_WIDGET(impl_->view);
}
void WebView::load_uri(const std::string &uri) {
    webkit_web_view_load_uri(impl_->view, uri.c_str());
}
void WebView::load_html(const std::string &html, const std::string &base) {
    // An empty base is passed as null, in which case the engine uses about:blank as the document's
    // address.
    webkit_web_view_load_html(impl_->view, html.c_str(), base.empty() ? nullptr : base.c_str());
}
void WebView::back() {
    webkit_web_view_go_back(impl_->view);
}
void WebView::forward() {
    webkit_web_view_go_forward(impl_->view);
}
void WebView::stop() {
    cancel_load_restart(impl_->view);
    webkit_web_view_stop_loading(impl_->view);
}
void WebView::reload() {
    webkit_web_view_reload(impl_->view);
}
void WebView::reload_from_origin() {
    webkit_web_view_reload_bypass_cache(impl_->view);
}
void WebView::set_zoom(double factor) {
    webkit_web_view_set_zoom_level(impl_->view, factor);
}
void WebView::set_scripts_enabled(bool on) {
    // The settings object was made for this view alone in the constructor, so other views are not
    // affected.
    webkit_settings_set_enable_javascript_markup(webkit_web_view_get_settings(impl_->view), on);
}

// Runs the script in the page's own world and reports the value of its last expression, which must
// be a string. The result comes later through on_evaluated; a promise is not waited for.
void WebView::evaluate(const std::string &script,
                       std::function<void(std::expected<std::string, std::string>)> done) {
    webkit_web_view_evaluate_javascript(impl_->view, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, on_evaluated,
                                        new EvalCall{impl_, std::move(done)});
}

// Evaluates an expression that can refer to the name argument. The text goes in as a value and not
// as source, so it needs no quoting, and a promise that the expression returns is awaited before
// done gets its result.
void WebView::evaluate_with(const std::string &expression, const std::string &argument,
                            std::function<void(std::expected<std::string, std::string>)> done) {
    // A GVariant string must be UTF-8; the channel's packets are JSON text, so this is a caller's fault.
    if (!g_utf8_validate(argument.data(), static_cast<gssize>(argument.size()), nullptr)) {
        done(std::unexpected(std::string("the argument is not UTF-8 text")));
        return;
    }
    // The line break keeps an expression that ends in a // comment from swallowing the closing
    // parenthesis.
    const std::string body = "return (" + expression + "\n);";
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    // The key becomes the parameter name inside the function. The floating variants made here are
    // taken over by the calls that receive them, so nothing is released by hand.
    g_variant_dict_insert_value(&arguments, "argument", g_variant_new_string(argument.c_str()));
    webkit_web_view_call_async_javascript_function(
        impl_->view, body.c_str(), static_cast<gssize>(body.size()), g_variant_dict_end(&arguments), nullptr,
        nullptr, nullptr, on_called, new EvalCall{impl_, std::move(done)});
}

// Leaves an asynchronous call pending in the page: its promise settles only if something calls the
// resolver stored in globalThis.__zoxRunsUnseen. Nobody waits for the outcome, hence the null
// callback. The global belongs to the current document, so a new document starts without it.
void WebView::keep_awake() {
    static constexpr std::string_view body =
        "await new Promise((resolve) => { globalThis.__zoxRunsUnseen = resolve; })";
    webkit_web_view_call_async_javascript_function(impl_->view, body.data(), static_cast<gssize>(body.size()),
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The signal handlers are still connected, so unlike in the destructor the owner hears of this
// through gone(false).
void WebView::terminate_web_process() {
    webkit_web_view_terminate_web_process(impl_->view);
}

// Takes a snapshot: the strings are copied, since the engine's own may change with the next
// navigation. The engine gives null for a missing address or title, which becomes an empty string.
PageState WebView::state() const {
    PageState s;
    const char *uri = webkit_web_view_get_uri(impl_->view);
    const char *title = webkit_web_view_get_title(impl_->view);
    s.url = uri ? uri : "";
    s.title = title ? title : "";
    s.loading = webkit_web_view_is_loading(impl_->view);
    // An idle view reads as complete whatever the engine's last estimate was, so a progress
    // display has no leftover fraction to show.
    s.progress = s.loading ? webkit_web_view_get_estimated_load_progress(impl_->view) : 1.0;
    s.can_go_back = webkit_web_view_can_go_back(impl_->view);
    s.can_go_forward = webkit_web_view_can_go_forward(impl_->view);
    return s;
}

// The answers change with focus and selection; the editing_changed callback is the cue to ask
// again.
bool WebView::can_edit(Editing command) const {
    WebKitEditorState *editor = webkit_web_view_get_editor_state(impl_->view);
    switch (command) {
    case Editing::Cut:
        return webkit_editor_state_is_cut_available(editor);
    case Editing::Copy:
        return webkit_editor_state_is_copy_available(editor);
    case Editing::Paste:
        return webkit_editor_state_is_paste_available(editor);
    case Editing::SelectAll:
        // The editor state has no query for this command, so it is offered at all times.
        return true;
    }
    return false;
}

void WebView::edit(Editing command) {
    // Indexed by the numeric value of Editing, so the order here has to follow the enum: Cut at 0,
    // Copy at 1, Paste at 2, SelectAll at 3. A new command needs an entry in the same position.
    static constexpr const char *names[] = {WEBKIT_EDITING_COMMAND_CUT, WEBKIT_EDITING_COMMAND_COPY,
                                            WEBKIT_EDITING_COMMAND_PASTE, WEBKIT_EDITING_COMMAND_SELECT_ALL};
    webkit_web_view_execute_editing_command(impl_->view, names[static_cast<std::size_t>(command)]);
}

} // namespace platform::webkit
