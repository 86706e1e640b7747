/*
 * Turns the prompt signals of a web view into questions for the host's callbacks, most of which
 * may be answered later. A handler copies what the host needs into an ask struct, takes a
 * reference on WebKit's object and files it under an id before calling back. finish_prompt or
 * finish_media then takes the entry out, answers WebKit and has the reference dropped. Refused
 * certificates differ: their callback answers at once. The entries are thread-local, so an id must
 * be finished on the thread that made it.
 */
#include "platform/webkit/prompts.h"

#include <webkit/webkit.h>

#include <map>
#include <memory>

namespace platform::webkit {

namespace {

struct Waiting {
    WebKitWebView *owner = nullptr; // identity only
    std::function<void(const PromptFinish &)> finish;
};

struct State {
    // One counter feeds both maps, so an id is in at most one of them and finish_prompt answers
    // false for a media id.
    std::uint64_t next = 1;
    std::map<std::uint64_t, Waiting> waiting;
    std::map<std::uint64_t, std::pair<WebKitWebView *, WebKitPermissionRequest *>> media;
};
State &state() {
    thread_local State s;
    return s;
}

std::string text(const char *s) {
    // A std::string must not be built from a null pointer, and several WebKit and GLib getters
    // return one.
    return s ? s : "";
}

// "scheme://host[:port]" of the view's page.
std::string origin_of(WebKitWebView *view) {
    const char *uri = webkit_web_view_get_uri(view);
    if (!uri)
        return {};
    g_autoptr(GUri) parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (!parsed)
        return {};
    std::string out = text(g_uri_get_scheme(parsed)) + "://" + text(g_uri_get_host(parsed));
    if (g_uri_get_port(parsed) > 0)
        out += ":" + std::to_string(g_uri_get_port(parsed));
    return out;
}

gboolean on_script_dialog(WebKitWebView *view, WebKitScriptDialog *dialog, gpointer data) {
    auto *cb = static_cast<PromptCallbacks *>(data);
    if (!cb->dialog)
        return FALSE;
    DialogAsk ask;
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    // The before-unload question has no kind of its own and reaches the host as Confirm.
    ask.kind = type == WEBKIT_SCRIPT_DIALOG_ALERT    ? DialogAsk::Kind::Alert
               : type == WEBKIT_SCRIPT_DIALOG_PROMPT ? DialogAsk::Kind::Prompt
                                                     : DialogAsk::Kind::Confirm;
    ask.message = text(webkit_script_dialog_get_message(dialog));
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT)
        ask.default_text = text(webkit_script_dialog_prompt_get_default_text(dialog));
    ask.url = text(webkit_web_view_get_uri(view));
    // With this reference and the TRUE below, the dialog stays open after the signal returns; the
    // idle step drops the reference once it has closed the dialog.
    webkit_script_dialog_ref(dialog);
    const std::uint64_t id = hold_prompt(view, [dialog, type](const PromptFinish &f) {
        if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
            webkit_script_dialog_confirm_set_confirmed(dialog, f.ok);
        else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT && f.ok)
            webkit_script_dialog_prompt_set_text(dialog, f.text.value_or("").c_str());
        // Closed from the loop, never inside the signal that asked.
        g_idle_add(
            [](gpointer d) {
                auto *dialog = static_cast<WebKitScriptDialog *>(d);
                webkit_script_dialog_close(dialog);
                webkit_script_dialog_unref(dialog);
                return G_SOURCE_REMOVE;
            },
            dialog);
    });
    // The entry is filed before this call, so the callback may finish the id right away.
    cb->dialog(id, ask);
    return TRUE;
}

gboolean on_file_chooser(WebKitWebView *view, WebKitFileChooserRequest *request, gpointer data) {
    auto *cb = static_cast<PromptCallbacks *>(data);
    if (!cb->files)
        return FALSE;
    FilesAsk ask;
    // The list ends with a null pointer, and is itself null when the page names no types.
    if (const gchar *const *types = webkit_file_chooser_request_get_mime_types(request))
        for (; *types; ++types)
            ask.mime_types.emplace_back(*types);
    ask.multiple = webkit_file_chooser_request_get_select_multiple(request);
    g_object_ref(request);
    const bool multiple = ask.multiple;
    const std::uint64_t id = hold_prompt(view, [request, multiple](const PromptFinish &f) {
        // An accepted answer without paths counts as a cancel.
        if (f.ok && !f.paths.empty()) {
            std::vector<const gchar *> files;
            for (const std::string &p : f.paths) {
                // These pointers borrow from f.paths, which outlives the call below. A chooser for
                // one file takes just the first path: {a, b} selects a.
                files.push_back(p.c_str());
                if (!multiple)
                    break;
            }
            files.push_back(nullptr);
            webkit_file_chooser_request_select_files(request, files.data());
        } else {
            webkit_file_chooser_request_cancel(request);
        }
        g_object_unref(request);
    });
    cb->files(id, ask);
    return TRUE;
}

gboolean on_authenticate(WebKitWebView *view, WebKitAuthenticationRequest *request, gpointer data) {
    auto *cb = static_cast<PromptCallbacks *>(data);
    const WebKitAuthenticationScheme scheme = webkit_authentication_request_get_scheme(request);
    // Only the schemes answered with a name and password are asked about; others, such as client
    // certificates, go back to the engine.
    const bool asked = scheme == WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC ||
                       scheme == WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST ||
                       scheme == WEBKIT_AUTHENTICATION_SCHEME_NTLM;
    if (!asked || !cb->auth)
        return FALSE; // the engine's own handling
    AuthAsk ask;
    ask.host = text(webkit_authentication_request_get_host(request));
    ask.realm = text(webkit_authentication_request_get_realm(request));
    ask.proxy = webkit_authentication_request_is_for_proxy(request);
    ask.retry = webkit_authentication_request_is_retry(request);
    g_object_ref(request);
    const std::uint64_t id = hold_prompt(view, [request](const PromptFinish &f) {
        // Both values must be set, but a set empty string still counts as given.
        if (f.ok && f.user && f.password) {
            g_autoptr(WebKitCredential) credential = webkit_credential_new(
                f.user->c_str(), f.password->c_str(), WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
            webkit_authentication_request_authenticate(request, credential);
        } else {
            webkit_authentication_request_authenticate(request, nullptr); // on without credentials
        }
        g_object_unref(request);
    });
    cb->auth(id, ask);
    return TRUE;
}

gboolean on_permission(WebKitWebView *view, WebKitPermissionRequest *request, gpointer data) {
    auto *cb = static_cast<PromptCallbacks *>(data);
    if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request))
        return FALSE; // the engine's own answer
    auto *media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    MediaAsk ask;
    ask.origin = origin_of(view);
    ask.camera = webkit_user_media_permission_is_for_video_device(media);
    ask.microphone = webkit_user_media_permission_is_for_audio_device(media);
    if (!cb->media) {
        // Denied here because returning FALSE would leave the choice to the engine's default
        // handler.
        webkit_permission_request_deny(request);
        return TRUE;
    }
    const std::uint64_t id = state().next++;
    // The entry owns this reference until finish_media takes it over.
    state().media[id] = {view, static_cast<WebKitPermissionRequest *>(g_object_ref(request))};
    cb->media(id, ask);
    return TRUE;
}

gboolean on_tls_errors(WebKitWebView *view, const char *failing_uri, GTlsCertificate *certificate,
                       GTlsCertificateFlags, gpointer data) {
    auto *cb = static_cast<PromptCallbacks *>(data);
    if (!cb->certificate)
        return FALSE;
    CertificateAsk ask;
    ask.uri = text(failing_uri);
    // An address that cannot be parsed leaves the host empty, and the certificate is then refused
    // without asking the callback.
    if (g_autoptr(GUri) parsed = g_uri_parse(ask.uri.c_str(), G_URI_FLAGS_NONE, nullptr))
        ask.host = text(g_uri_get_host(parsed));
    g_autoptr(GByteArray) der = nullptr;
    // g_object_get hands back a new reference, released when der goes out of scope.
    g_object_get(certificate, "certificate", &der, nullptr);
    if (der)
        ask.certificate.assign(reinterpret_cast<const char *>(der->data), der->len);
    if (!ask.host.empty() && cb->certificate(ask)) {
        // The exception has to be in place before the load starts again, or the same certificate
        // would fail it once more.
        webkit_network_session_allow_tls_certificate_for_host(webkit_web_view_get_network_session(view),
                                                              certificate, ask.host.c_str());
        webkit_web_view_load_uri(view, ask.uri.c_str());
    }
    // TRUE tells WebKit the failure is dealt with, whichever way the callback chose.
    return TRUE;
}

} // namespace

void attach_prompts(WebKitWebView *view, PromptCallbacks callbacks) {
    g_return_if_fail(WEBKIT_IS_WEB_VIEW(view));
    auto *cb = new PromptCallbacks(std::move(callbacks));
    // The view owns the callbacks and frees them with itself. Call this once per view: the data
    // key holds a single set, and the handlers carry its raw pointer.
    g_object_set_data_full(G_OBJECT(view), "zox-prompts", cb,
                           [](gpointer p) { delete static_cast<PromptCallbacks *>(p); });
    g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), cb);
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_file_chooser), cb);
    g_signal_connect(view, "authenticate", G_CALLBACK(on_authenticate), cb);
    g_signal_connect(view, "permission-request", G_CALLBACK(on_permission), cb);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), cb);
}

std::uint64_t hold_prompt(WebKitWebView *view, std::function<void(const PromptFinish &)> finish) {
    const std::uint64_t id = state().next++;
    state().waiting[id] = Waiting{view, std::move(finish)};
    return id;
}

bool finish_prompt(std::uint64_t id, const PromptFinish &f) {
    auto it = state().waiting.find(id);
    if (it == state().waiting.end())
        return false;
    // Moved out and erased before it runs, so finish may hold or finish other prompts without
    // upsetting the iterator, and a second call for this id finds nothing.
    auto finish = std::move(it->second.finish);
    state().waiting.erase(it);
    if (finish)
        finish(f);
    return true;
}

bool finish_media(std::uint64_t id, bool allow) {
    auto it = state().media.find(id);
    if (it == state().media.end())
        return false;
    // Takes over the entry's reference and drops it on return, after the answer is given.
    g_autoptr(WebKitPermissionRequest) request = it->second.second;
    state().media.erase(it);
    if (allow)
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return true;
}

void dismiss_prompts(WebKitWebView *view) {
    // The ids are gathered first because finishing erases from the maps being walked.
    std::vector<std::uint64_t> ids, media;
    for (const auto &[id, w] : state().waiting)
        if (w.owner == view)
            ids.push_back(id);
    for (const auto &[id, m] : state().media)
        if (m.first == view)
            media.push_back(id);
    for (std::uint64_t id : ids)
        finish_prompt(id, PromptFinish{});
    for (std::uint64_t id : media)
        finish_media(id, false);
}

std::size_t waiting_prompts(WebKitWebView *view) {
    std::size_t n = 0;
    // The comparison adds 0 or 1, so two open dialogs and one camera request of this view give 3.
    for (const auto &[id, w] : state().waiting)
        n += w.owner == view;
    for (const auto &[id, m] : state().media)
        n += m.first == view;
    return n;
}

} // namespace platform::webkit
