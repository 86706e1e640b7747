/*
 * Links a web view's prompts, downloads, load failures and context menu to events for the
 * application, and brings its answers back. The callbacks set up by attach_browsing record an
 * answerable prompt in State under its id and then emit a report; answer_prompt takes the record
 * out, reads the JSON with its help and finishes the prompt. An accepted engine download also
 * leaves a PartialFile in State until the finished or failed callback removes it. Media requests
 * need no record, since answer_media works from the id and one byte.
 */
#include "zox_piece_webview/native/prompting.h"

#include "zox_piece_webview/downloads/events.h"
#include "zox_piece_webview/downloads/files.h"
#include "zox_piece_webview/events/builders.h"
#include "zox_piece_webview/menu/menu.h"
#include "zox_piece_webview/prompts/records.h"
#include "zox_piece_webview/prompts/trust.h"
#include "zox_piece_webview/resources/resources.h"

#include "platform/webkit/context_menu.h"
#include "platform/webkit/downloads.h"
#include "platform/webkit/load_errors.h"
#include "platform/webkit/prompts.h"
#include "zox_toolkit_appkit/views/emit.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <map>
#include <memory>

namespace zox_piece_webview::native {

namespace wk = platform::webkit;
namespace br = browsing;
using zox_spec::Event;
using zox_spec::NativeView;

namespace {

// What a waiting prompt needs to read its answer.
struct Asked {
    br::PendingKind kind = br::PendingKind::Alert;
    std::string default_text;
    bool multiple = false;
    bool local = false; // a local resource written by us, not the engine
};

// Holds what must survive between callbacks, keyed by prompt or download id. An asked record lives
// from the question to its answer; a partial file lives from the accepted destination to the end
// of the download.
struct State {
    std::map<std::uint64_t, Asked> asked;
    // Each accepted download writes into a file of its own beside the chosen path.
    std::map<std::uint64_t, br::PartialFile> partial;
};
State &state() {
    // Each thread has its own state, so an answer must arrive on the thread that asked. On another
    // thread the id would not be found and the answer would be dropped.
    thread_local State s;
    return s;
}

WebKitWebView *webkit_of(NativeView view) {
    // The raw handle is read as a GtkWidget pointer, so it must come from a web view and not from
    // a placeholder widget.
    return WEBKIT_WEB_VIEW(reinterpret_cast<GtkWidget *>(view.raw));
}

void emit(NativeView view, std::string_view name, double number, std::string text) {
    zox_toolkit_appkit::emit_for(zox_toolkit_appkit::widget_of(view),
                                 Event(Event::Custom{name, std::move(text), number}));
}

void emit_prompt(NativeView view, const br::PromptReport &report) {
    emit(view, "webview:prompt", -11, br::to_json(report));
}

void emit_load_error(NativeView view, std::string url, br::LoadErrorKind kind, std::int64_t code,
                     std::string text) {
    emit(view, "webview:notice", -12,
         br::to_json(br::Notice{br::LoadError{std::move(url), kind, code, std::move(text)}}));
}

wk::PromptFinish to_finish(const br::Resolution &r) {
    wk::PromptFinish f;
    f.ok = r.ok;
    f.text = r.text;
    f.user = r.user;
    f.password = r.password;
    f.paths = r.paths;
    return f;
}

// A download's destination answered: the engine writes a new file beside the chosen path.
wk::PromptFinish download_destination(std::uint64_t id, const br::Resolution &r) {
    if (!r.ok)
        return {};
    // Creating the file can fail before the engine has written anything. The failure is reported
    // under the download's id, and the engine gets a default answer without a path.
    auto partial = br::PartialFile::beside(r.paths.front());
    if (!partial) {
        br::download_event(id, br::DownloadFailed{partial.error()});
        return {};
    }
    wk::PromptFinish f;
    f.ok = true;
    f.paths.push_back(partial->path().string());
    // The object stays in State while the engine writes, because dropping a PartialFile deletes
    // its file. Its path was read above, before the move.
    state().partial.insert_or_assign(id, std::move(*partial));
    return f;
}

// The engine cannot download the local scheme: the provider's answer is written here.
void local_download(NativeView view, std::uint64_t provider, const std::string &url,
                    const std::string &mime) {
    // hold_prompt returns the id only after it has taken the callback, yet the callback needs that
    // id for its events. The shared cell is filled once the call returns, and the callback reads
    // it when the answer comes.
    auto id_cell = std::make_shared<std::uint64_t>(0);
    const std::uint64_t id =
        wk::hold_prompt(webkit_of(view), [provider, url, id_cell](const wk::PromptFinish &f) {
            const std::uint64_t id = *id_cell;
            if (!f.ok || f.paths.empty())
                return; // refused: nothing is fetched
            // The provider is asked only after the user accepts, with a plain GET and an empty
            // range, so the whole resource is requested.
            const resources::ResourceResponse r = resources::respond(provider, url, "GET", "");
            // Statuses from 400 up end the download before a file is created: a 404 is reported as
            // "HTTP 404".
            if (r.status >= 400) {
                br::download_event(id, br::DownloadFailed{"HTTP " + std::to_string(r.status)});
                return;
            }
            auto partial = br::PartialFile::beside(f.paths.front());
            // A response without a body is written as an empty file.
            const std::string body = r.body ? *r.body : std::string();
            // One result carries the first error of the three steps: creating the file, writing it
            // and committing it. The commit runs only after a successful write, so a half-written
            // body never takes the chosen name.
            std::expected<void, std::string> done =
                partial ? partial->write(body) : std::unexpected(partial.error());
            if (done)
                done = partial->commit();
            if (!done) {
                br::download_event(id, br::DownloadFailed{done.error()});
                return;
            }
            // The body is written in one go, so a single progress event reports it complete before
            // the finish.
            br::download_event(id, br::DownloadProgress{body.size(), body.size()});
            br::download_event(id, br::DownloadFinished{f.paths.front()});
        });
    *id_cell = id;
    // The local mark makes answer_prompt pass on the chosen path as it is, because the callback
    // above creates the partial file itself.
    state().asked[id] = Asked{br::PendingKind::Download, {}, false, true};
    emit_prompt(view, br::DownloadReport{id, url, br::local_resource_name(url), mime, -1});
}

} // namespace

// The callbacks copy the handle and the settings they need, so they do not depend on props after
// this returns. It also means that later changes to the props do not reach them.
void attach_browsing(NativeView view, const WebProps &props, std::function<void()> open_background) {
    WebKitWebView *web = webkit_of(view);

    wk::PromptCallbacks prompts;
    prompts.dialog = [view](std::uint64_t id, const wk::DialogAsk &ask) {
        // Whatever is neither an alert nor a prompt is treated as a confirm, here and in the
        // pending kind below.
        const br::DialogKind kind = ask.kind == wk::DialogAsk::Kind::Alert    ? br::DialogKind::Alert
                                    : ask.kind == wk::DialogAsk::Kind::Prompt ? br::DialogKind::Prompt
                                                                              : br::DialogKind::Confirm;
        const br::PendingKind pending = kind == br::DialogKind::Alert    ? br::PendingKind::Alert
                                        : kind == br::DialogKind::Prompt ? br::PendingKind::Prompt
                                                                         : br::PendingKind::Confirm;
        // The record goes in before the event goes out, so a handler that answers straight away
        // already finds it.
        state().asked[id] = Asked{pending, ask.default_text, false, false};
        emit_prompt(view, br::DialogReport{id, kind, ask.message, ask.default_text, ask.url});
    };
    // Without report_auth the callback stays unset and no authentication report is emitted.
    if (props.report_auth)
        prompts.auth = [view](std::uint64_t id, const wk::AuthAsk &ask) {
            state().asked[id] = Asked{br::PendingKind::Auth, {}, false, false};
            // The engine only tells whether this is a retry, so the report's count is 0 or 1, not
            // a true number of attempts.
            emit_prompt(view, br::AuthReport{id, ask.host, ask.realm, ask.proxy, ask.retry ? 1u : 0u});
        };
    prompts.files = [view](std::uint64_t id, const wk::FilesAsk &ask) {
        // The multiple flag is kept with the record because the answer is read later, when the ask
        // is gone.
        state().asked[id] = Asked{br::PendingKind::Files, {}, ask.multiple, false};
        emit_prompt(view, br::FilesReport{id, ask.mime_types, ask.multiple});
    };
    prompts.media = [view](std::uint64_t id, const wk::MediaAsk &ask) {
        zox_toolkit_appkit::emit_for(zox_toolkit_appkit::widget_of(view),
                                     media_event(MediaReport{id, ask.origin, ask.camera, ask.microphone}));
    };
    prompts.certificate = [view](const wk::CertificateAsk &ask) {
        // Certificates are decided on the spot, without a prompt. True accepts; false also emits a
        // load error whose text tells a changed certificate from one that was not trusted.
        const br::CertificateTrust trust = br::certificate_trust(ask.host, ask.certificate);
        if (trust == br::CertificateTrust::Allowed)
            return true;
        emit_load_error(view, ask.uri, br::LoadErrorKind::Certificate, 0,
                        trust == br::CertificateTrust::Changed
                            ? "the server's certificate is not the one trusted before"
                            : "the server's certificate is not trusted");
        return false;
    };
    wk::attach_prompts(web, std::move(prompts));

    wk::attach_load_errors(web, [view](const wk::LoadFailure &f) {
        // A failure name that is not recognised is reported as Other, so the application still
        // hears of the failed load.
        emit_load_error(view, f.uri, br::load_error_kind_from_name(f.kind).value_or(br::LoadErrorKind::Other),
                        f.code, f.message);
    });

    wk::DownloadCallbacks downloads;
    const bool allowed = props.downloads_allowed;
    const std::optional<std::uint64_t> provider = props.resource_provider;
    downloads.response = [view, allowed, provider](const wk::ResponseAsk &ask) {
        switch (br::response_policy(allowed, ask.can_show, ask.content_disposition, ask.uri,
                                    provider.has_value())) {
        case br::ResponsePolicy::Allow:
            return wk::ResponseAnswer::Show;
        case br::ResponsePolicy::Download:
            return wk::ResponseAnswer::Download;
        case br::ResponsePolicy::LocalResource:
            // Reading the provider relies on response_policy choosing LocalResource only when it
            // was told that one exists. The engine is then answered with Ignore, since
            // local_download does the work.
            local_download(view, *provider, ask.uri, ask.mime);
            break;
        case br::ResponsePolicy::Cancel:
            break;
        }
        return wk::ResponseAnswer::Ignore;
    };
    downloads.destination = [view](std::uint64_t id, const wk::DownloadAsk &ask) {
        state().asked[id] = Asked{br::PendingKind::Download, {}, false, false};
        emit_prompt(view, br::DownloadReport{id, ask.uri, ask.suggested_name, ask.mime, ask.size});
    };
    downloads.progress = [](std::uint64_t id, std::uint64_t received, std::optional<std::uint64_t> total) {
        br::download_event(id, br::DownloadProgress{received, total});
    };
    downloads.finished = [](std::uint64_t id, const std::string &) {
        auto it = state().partial.find(id);
        // Without a partial file there is nothing to commit, so the finish is reported with an
        // empty path.
        if (it == state().partial.end()) {
            br::download_event(id, br::DownloadFinished{""});
            return;
        }
        // The file is taken out of State before the commit, so the id is already free when the
        // event's handlers run. The event names the chosen destination, not the temporary file.
        br::PartialFile partial = std::move(it->second);
        state().partial.erase(it);
        const std::string path = partial.destination().string();
        if (auto done = partial.commit(); !done) {
            br::download_event(id, br::DownloadFailed{done.error()});
            return;
        }
        br::download_event(id, br::DownloadFinished{path});
    };
    downloads.failed = [](std::uint64_t id, const std::string &message) {
        state().partial.erase(id); // deletes only the download's own file
        br::download_event(id, br::DownloadFailed{message});
    };
    wk::attach_downloads(web, std::move(downloads));

    // The menu is hooked only when there are entries or tab labels; otherwise open_background is
    // not used.
    if (!props.page_menu.empty() || props.new_tab_labels) {
        wk::ContextMenuOptions options;
        // Only titles reach the platform. A choice comes back as an index, so these options must
        // keep the order of props.page_menu.
        for (const WebMenuItem &e : props.page_menu)
            options.entries.push_back({e.title});
        options.tab_labels = props.new_tab_labels;
        wk::ContextMenuCallbacks callbacks;
        const std::vector<WebMenuItem> entries = props.page_menu;
        callbacks.choose = [entries, allowed](const wk::MenuHit &h, bool link_item, bool image_item) {
            const MenuPlan plan = plan_menu(entries, Hit{h.document, h.link, h.image}, link_item, image_item,
                                            allowed, h.editable);
            return wk::MenuChoice{plan.entries, plan.replace_link, plan.replace_image, plan.replace_download};
        };
        callbacks.chosen = [view, entries](std::size_t index, const wk::MenuHit &h) {
            // A page that moved on since the menu opened is not acted on.
            const char *now = webkit_web_view_get_uri(webkit_of(view));
            if (!now || h.document != now || index >= entries.size())
                return;
            const WebMenuItem &entry = entries[index];
            // The action is built afresh from the hit, which runs the address check again before
            // anything is opened or reported.
            const auto action = Hit{h.document, h.link, h.image}.action(entry);
            if (!action)
                return;
            // Download entries start an engine download and send no menu event; they show up later
            // through the download reports.
            if (entry.kind >= kMenuDownload)
                wk::download_uri(webkit_of(view), action->url);
            else
                zox_toolkit_appkit::emit_for(zox_toolkit_appkit::widget_of(view),
                                             context_menu::event(*action));
        };
        callbacks.open_background = std::move(open_background);
        wk::attach_context_menu(web, std::move(options), std::move(callbacks));
    }
}

void answer_prompt(std::uint64_t id, const std::string &json) {
    auto it = state().asked.find(id);
    if (it == state().asked.end())
        return; // finished already, or never asked
    // The record is copied and erased before the prompt is finished, so an id is answered at most
    // once and a callback may change the map. A second answer for the same id ends at the check
    // above.
    const Asked asked = it->second;
    state().asked.erase(it);
    // The record supplies what the JSON alone lacks: the kind of prompt, its default text and
    // whether several files are allowed.
    const br::Resolution r =
        br::resolve_answer(asked.kind, br::parse_answer(json), asked.default_text, asked.multiple);
    // Engine downloads need a partial file in place of the chosen path. Other prompts, local
    // downloads among them, receive the answer unchanged.
    if (asked.kind == br::PendingKind::Download && !asked.local)
        wk::finish_prompt(id, download_destination(id, r));
    else
        wk::finish_prompt(id, to_finish(r));
}

void answer_media(std::uint64_t id, std::uint8_t decision) {
    // Only an answer that grants does: no decision (0) and every other byte deny.
    wk::finish_media(id, decision == 1);
}

void dismiss_browsing(NativeView view) {
    wk::dismiss_prompts(webkit_of(view));
}

void install_browsing() {
    // The download code knows only ids and paths; these two functions give it the platform's way
    // to cancel and to open.
    br::set_download_canceller([](std::uint64_t id) { wk::cancel_download(id); });
    br::set_download_opener([](const std::string &path) { return wk::open_download(path); });
}

} // namespace zox_piece_webview::native
