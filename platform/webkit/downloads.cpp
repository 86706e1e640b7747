/*
 * Follows a download from the server's response to its end and reports to the callbacks of the
 * view that started it. on_decide_policy can turn a response into a download; the session's signal
 * then makes a Record, on_decide_destination asks for a path under a prompt id, and a shared timer
 * reports progress once a path is set. on_failed and on_finished both retire the record with
 * forget before they report the end. Records, known sessions and the timer sit in one per-thread
 * state, so all of this must run on the thread that attached the view.
 */
#include "platform/webkit/downloads.h"
#include "platform/webkit/prompts.h"

#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace platform::webkit {

namespace {

// Stays in the state's list from the start of the download until forget. The signal handlers get
// its bare address, so it must stay listed while they are connected.
struct Record {
    WebKitDownload *download = nullptr;
    std::shared_ptr<DownloadCallbacks> callbacks;
    std::uint64_t id = 0;     // 0 until a destination was asked for
    bool destination = false; // set: the engine writes
    bool ended = false;
};

struct State {
    std::vector<std::shared_ptr<Record>> records;
    std::set<WebKitNetworkSession *> sessions;
    guint timer = 0;
};
State &state() {
    thread_local State s;
    return s;
}

// Hands out a shared copy, so a download can go on reporting after the view's own data is gone.
std::shared_ptr<DownloadCallbacks> callbacks_of(WebKitWebView *view) {
    if (!view)
        return nullptr;
    auto *held =
        static_cast<std::shared_ptr<DownloadCallbacks> *>(g_object_get_data(G_OBJECT(view), "zox-downloads"));
    return held ? *held : nullptr;
}

std::shared_ptr<Record> record_of(WebKitDownload *download) {
    for (const auto &r : state().records)
        if (r->download == download)
            return r;
    return nullptr;
}

// Pass a copy of the pointer, not the list's own element, which the erase would change.
// Disconnecting by data drops all three handlers at once, so no later signal carries a dead
// address. A second call finds download null and does nothing more.
void forget(const std::shared_ptr<Record> &r) {
    std::erase(state().records, r);
    if (r->download) {
        g_signal_handlers_disconnect_by_data(r->download, r.get());
        g_object_unref(r->download);
        r->download = nullptr;
    }
}

// A length of 0 counts as unknown, as does a missing response; a DownloadAsk then carries a size
// of -1.
std::optional<std::uint64_t> total_of(WebKitDownload *download) {
    WebKitURIResponse *response = webkit_download_get_response(download);
    const guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
    return length > 0 ? std::optional<std::uint64_t>(length) : std::nullopt;
}

gboolean tick(gpointer) {
    if (state().records.empty()) {
        state().timer = 0;
        return G_SOURCE_REMOVE;
    }
    // A copy, because a progress callback may cancel a download and so shrink the list. A record
    // that ends midway is still in the copy, but its ended flag keeps its null download from being
    // read.
    const auto records = state().records;
    for (const auto &r : records)
        if (r->destination && !r->ended && r->callbacks->progress)
            r->callbacks->progress(r->id, webkit_download_get_received_data_length(r->download),
                                   total_of(r->download));
    return G_SOURCE_CONTINUE;
}

void start_timer() {
    if (!state().timer)
        state().timer = g_timeout_add(200, tick, nullptr);
}

gboolean on_decide_destination(WebKitDownload *download, const char *suggested, gpointer data) {
    auto *raw = static_cast<Record *>(data);
    auto r = record_of(download);
    if (!r || r.get() != raw) {
        webkit_download_cancel(download);
        return TRUE;
    }
    DownloadAsk ask;
    if (WebKitURIResponse *response = webkit_download_get_response(download)) {
        if (const char *uri = webkit_uri_response_get_uri(response))
            ask.uri = uri;
        if (const char *mime = webkit_uri_response_get_mime_type(response))
            ask.mime = mime;
        ask.size = total_of(download) ? static_cast<std::int64_t>(*total_of(download)) : -1;
    }
    if (ask.uri.empty())
        if (WebKitURIRequest *request = webkit_download_get_request(download))
            if (const char *uri = webkit_uri_request_get_uri(request))
                ask.uri = uri;
    ask.suggested_name = suggested ? suggested : "";
    // The held prompt must not keep the record alive: an answer that comes after the end finds no
    // record, or one with its download cleared, and does nothing.
    std::weak_ptr<Record> weak = r;
    r->id = hold_prompt(webkit_download_get_web_view(download), [weak](const PromptFinish &f) {
        auto rec = weak.lock();
        if (!rec || !rec->download)
            return;
        if (f.ok && !f.paths.empty()) {
            rec->destination = true;
            // The path is a file made for this download alone: the engine writes over it.
            webkit_download_set_allow_overwrite(rec->download, TRUE);
            webkit_download_set_destination(rec->download, f.paths.front().c_str());
            start_timer();
        } else {
            // Refused: the download goes, and nobody hears of it again.
            g_autoptr(WebKitDownload) d = WEBKIT_DOWNLOAD(g_object_ref(rec->download));
            // Forgotten before the cancel, so on_failed is already disconnected and reports
            // nothing; d keeps the download alive through both calls.
            forget(rec);
            webkit_download_cancel(d);
        }
    });
    // The id is stored by now, so the callback may answer at once. Without a callback an empty
    // answer refuses the download.
    if (r->callbacks->destination)
        r->callbacks->destination(r->id, ask);
    else
        finish_prompt(r->id, PromptFinish{});
    return TRUE;
}

void on_failed(WebKitDownload *download, GError *error, gpointer) {
    auto r = record_of(download);
    if (!r || r->ended)
        return;
    // Set before the prompt is finished, because the refusal may itself forget this record and
    // cancel the download; the flag marks the end as already handled.
    r->ended = true;
    finish_prompt(r->id, PromptFinish{}); // a destination still asked for is refused
    const bool cancelled = error && error->domain == WEBKIT_DOWNLOAD_ERROR &&
                           error->code == WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER;
    const std::string message = cancelled ? "canceled" : error ? error->message : "failed";
    auto callbacks = r->callbacks;
    const std::uint64_t id = r->id;
    forget(r);
    if (id && callbacks->failed)
        callbacks->failed(id, message);
}

// The engine emits "finished" after "failed" as well, but on_failed has disconnected this handler
// by then, so a failure is not reported as a success too.
void on_finished(WebKitDownload *download, gpointer) {
    auto r = record_of(download);
    if (!r || r->ended)
        return;
    r->ended = true;
    const char *dest = webkit_download_get_destination(download);
    const std::string path = dest ? dest : "";
    const std::uint64_t received = webkit_download_get_received_data_length(download);
    auto callbacks = r->callbacks;
    const std::uint64_t id = r->id;
    forget(r);
    if (!id)
        return;
    // A last report with the total equal to what was received: 5000 bytes end as 5000 of 5000,
    // even if the length was unknown or the timer had not fired yet. An empty file gives no total.
    if (callbacks->progress)
        callbacks->progress(id, received,
                            received > 0 ? std::optional<std::uint64_t>(received) : std::nullopt);
    if (callbacks->finished)
        callbacks->finished(id, path);
}

void on_download_started(WebKitNetworkSession *, WebKitDownload *download, gpointer) {
    auto callbacks = callbacks_of(webkit_download_get_web_view(download));
    if (!callbacks)
        return; // not one of our views' downloads
    auto r = std::make_shared<Record>();
    r->download = static_cast<WebKitDownload *>(g_object_ref(download));
    r->callbacks = callbacks;
    state().records.push_back(r);
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), r.get());
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), r.get());
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), r.get());
}

gboolean on_decide_policy(WebKitWebView *, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    // Navigation and new-window decisions are left to the engine, as are responses when no
    // callback is set.
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    auto *callbacks = static_cast<std::shared_ptr<DownloadCallbacks> *>(data);
    if (!(*callbacks)->response)
        return FALSE;
    auto *rd = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse *response = webkit_response_policy_decision_get_response(rd);
    ResponseAsk ask;
    if (const char *uri = webkit_uri_response_get_uri(response))
        ask.uri = uri;
    if (const char *mime = webkit_uri_response_get_mime_type(response))
        ask.mime = mime;
    if (SoupMessageHeaders *headers = webkit_uri_response_get_http_headers(response))
        if (const char *cd = soup_message_headers_get_one(headers, "Content-Disposition"))
            ask.content_disposition = cd;
    ask.can_show = webkit_response_policy_decision_is_mime_type_supported(rd);
    switch ((*callbacks)->response(ask)) {
    case ResponseAnswer::Show:
        webkit_policy_decision_use(decision);
        break;
    case ResponseAnswer::Ignore:
        webkit_policy_decision_ignore(decision);
        break;
    case ResponseAnswer::Download:
        webkit_policy_decision_download(decision);
        break;
    }
    return TRUE;
}

} // namespace

void attach_downloads(WebKitWebView *view, DownloadCallbacks callbacks) {
    g_return_if_fail(WEBKIT_IS_WEB_VIEW(view));
    auto *held =
        new std::shared_ptr<DownloadCallbacks>(std::make_shared<DownloadCallbacks>(std::move(callbacks)));
    g_object_set_data_full(G_OBJECT(view), "zox-downloads", held,
                           [](gpointer p) { delete static_cast<std::shared_ptr<DownloadCallbacks> *>(p); });
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), held);
    WebKitNetworkSession *session = webkit_web_view_get_network_session(view);
    // Views may share a session. With a second connection one download would get two records, so
    // the handler is connected just for the first view.
    if (session && state().sessions.insert(session).second)
        g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), nullptr);
}

bool cancel_download(std::uint64_t id) {
    for (const auto &r : state().records)
        if (r->id == id && r->download) {
            // The cancel may retire the record through on_failed and change the list being walked,
            // so the loop is left at once.
            webkit_download_cancel(r->download);
            return true;
        }
    return false;
}

// Counts downloads still waiting for a destination too, not just those being written.
std::size_t active_downloads() {
    return state().records.size();
}

// Refuses when the file can't be queried. Links are not followed, so a symbolic link is no regular
// file and is refused even if its target is a plain document.
bool openable(const std::string &path) {
    g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
    g_autoptr(GFileInfo) info =
        g_file_query_info(file,
                          G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE "," G_FILE_ATTRIBUTE_STANDARD_TYPE
                                                                 "," G_FILE_ATTRIBUTE_ACCESS_CAN_EXECUTE,
                          G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
    if (!info)
        return false;
    bool ok = g_file_info_get_file_type(info) == G_FILE_TYPE_REGULAR &&
              !g_file_info_get_attribute_boolean(info, G_FILE_ATTRIBUTE_ACCESS_CAN_EXECUTE);
    const char *type = g_file_info_get_content_type(info);
    if (ok && type) {
        for (const char *refused :
             {"application/x-executable", "application/x-sharedlib", "application/x-desktop",
              "application/x-shellscript", "application/x-msdownload",
              "application/vnd.microsoft.portable-executable", "application/x-ms-dos-executable",
              "application/vnd.appimage", "application/x-pie-executable"})
            if (g_content_type_is_a(type, refused))
                ok = false;
    }
    // The size test keeps the subtraction from wrapping: "a.desktop" has 9 characters and is
    // compared from index 1, while a 5-character path is not compared at all.
    if (path.size() >= 8 && path.compare(path.size() - 8, 8, ".desktop") == 0)
        ok = false; // a launcher whatever its content says
    return ok;
}

bool open_download(const std::string &path) {
    if (!openable(path))
        return false;
    g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
    g_autoptr(GFileInfo) info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                  G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    g_autoptr(GAppInfo) app =
        info ? g_app_info_get_default_for_type(g_file_info_get_content_type(info), FALSE) : nullptr;
    if (!app)
        return false;
    GList files{file, nullptr, nullptr};
    return g_app_info_launch(app, &files, nullptr, nullptr);
}

// The session's signal picks this download up like any other, so a destination is asked for if the
// view has callbacks attached.
void download_uri(WebKitWebView *view, const std::string &uri) {
    g_return_if_fail(WEBKIT_IS_WEB_VIEW(view));
    // The engine keeps the download going; the reference it hands us is not needed.
    g_autoptr(WebKitDownload) download = webkit_web_view_download_uri(view, uri.c_str());
}

} // namespace platform::webkit
