/*
 * Carries a page prompt from its JSON report to a handler or built-in dialog, and brings back one
 * answer. Handlers::prompt wraps the answer function in a Reply and moves it into the responder
 * for that kind of prompt; whoever holds the responder last decides. The built-in path keeps the
 * responder in a coroutine until the user has chosen. Notices take a simpler route, since they
 * expect no answer.
 */
#include "zox_piece_webview/prompts/handlers.h"
#include "zox_piece_webview/downloads/files.h"

#include "zox_async/coro/async.h"
#include "zox_core/present/task.h"
#include "zox_pieces/dialogs/file_dialogs.h"
#include "zox_pieces/dialogs/message_dialogs.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zox_piece_webview::browsing {

Reply::Reply(std::uint64_t id, AnswerFn fn) : id_(id), fn_(std::move(fn)) {}
// The source is emptied explicitly, because a moved-from std::function is not guaranteed to be
// empty and its destructor would then answer a second time.
Reply::Reply(Reply &&o) noexcept : id_(o.id_), fn_(std::exchange(o.fn_, nullptr)) {}
Reply &Reply::operator=(Reply &&o) noexcept {
    if (this != &o) {
        // The prompt held so far is refused before its function is overwritten, or it would stay
        // unanswered. As this operator is noexcept, an exception from the answer function ends the
        // program.
        answer(Answer{});
        id_ = o.id_;
        fn_ = std::exchange(o.fn_, nullptr);
    }
    return *this;
}
Reply::~Reply() {
    answer(Answer{});
}

void Reply::answer(const Answer &a) {
    if (!fn_)
        return;
    // The function is taken out before the call, so a nested answer or the destructor finds
    // nothing left to call.
    AnswerFn fn = std::exchange(fn_, nullptr);
    fn(id_, a);
}

std::string DialogRequest::host() const {
    return host_of(url);
}

namespace {
Answer yes() {
    Answer a;
    a.ok = true;
    return a;
}
} // namespace

void DialogResponder::accept() {
    // Carries no text. For a text prompt resolve_answer then uses the page's default text, while
    // accept_with and an empty string keeps the text empty.
    reply_.answer(yes());
}
void DialogResponder::accept_with(std::string text) {
    Answer a = yes();
    a.text = std::move(text);
    reply_.answer(a);
}
void DialogResponder::dismiss() {
    reply_.answer(Answer{});
}

void AuthResponder::sign_in(std::string user, std::string password) {
    Answer a = yes();
    a.user = std::move(user);
    a.password = std::move(password);
    reply_.answer(a);
}
void AuthResponder::refuse() {
    reply_.answer(Answer{});
}

void FileChooserResponder::choose(std::vector<std::string> paths) {
    // With multiple_ false, a.txt and b.txt become just a.txt. An empty list skips this and yields
    // ok = false below.
    if (!multiple_ && paths.size() > 1)
        paths.resize(1);
    Answer a;
    a.ok = !paths.empty();
    a.paths = std::move(paths);
    reply_.answer(a);
}
void FileChooserResponder::cancel() {
    reply_.answer(Answer{});
}

void DownloadResponder::accept(std::string path, DownloadCallback callback) {
    // Registered under the prompt's id before the answer goes out, so the callback is in place by
    // the time the answer function runs.
    register_download(reply_.id(), std::move(callback));
    Answer a;
    a.ok = true;
    a.paths.push_back(std::move(path));
    reply_.answer(a);
}

bool DownloadResponder::accept_in_downloads(DownloadCallback callback) {
    // The lookup comes first because a missing destination must refuse the prompt; the callback is
    // then never registered.
    const auto path = download_destination(name_);
    if (!path) {
        cancel();
        return false;
    }
    accept(path->string(), std::move(callback));
    return true;
}

void DownloadResponder::cancel() {
    reply_.answer(Answer{});
}

void Handlers::prompt(std::string_view json, AnswerFn answer) const {
    auto report = parse_prompt_report(json);
    // Without a readable report there is no id to answer under, so the answer function is not
    // called.
    if (!report)
        return;
    // From here on the prompt gets an answer on each path: if no branch below moves the reply
    // away, it refuses when this function returns.
    Reply reply(prompt_id(*report), std::move(answer));
    struct V {
        const Handlers &h;
        Reply &reply;
        void operator()(const DialogReport &r) {
            // The request lives only until this call ends. A handler that answers later must copy
            // what it needs from it and keep the responder.
            DialogRequest req{r.id, r.dialog, r.message, r.default_text, r.url};
            if (h.dialog)
                h.dialog(req, DialogResponder(std::move(reply)));
            else
                present_dialog(std::move(req), DialogResponder(std::move(reply)));
        }
        void operator()(const AuthReport &r) {
            // No handler: refused at once, and the engine goes on without credentials.
            if (h.auth)
                h.auth(AuthRequest{r.id, r.host, r.realm, r.proxy, r.failures},
                       AuthResponder(std::move(reply)));
        }
        void operator()(const FilesReport &r) {
            FileChooserRequest req{r.id, r.accept, r.multiple};
            if (h.files)
                h.files(req, FileChooserResponder(std::move(reply), r.multiple));
            else
                present_file_chooser(std::move(req), FileChooserResponder(std::move(reply), r.multiple));
        }
        void operator()(const DownloadReport &r) {
            // The same cleaned name goes into the request and the responder, so
            // accept_in_downloads works from the name the handler saw. Without a download handler
            // there is no built-in panel, and the prompt is refused.
            DownloadRequest req{r.id, r.url, sanitize_file_name(r.name, "download"), r.mime, r.size};
            if (h.download)
                h.download(req, DownloadResponder(std::move(reply), req.name));
        }
    };
    std::visit(V{*this, reply}, *report);
}

void Handlers::notice(std::string_view json) const {
    const auto notice = parse_notice(json);
    if (!notice)
        return;
    // A parsed notice is either a LoadError or a RendererGone, which is why the other branch can
    // use std::get without a test. A third alternative would make that call throw.
    if (const auto *e = std::get_if<LoadError>(&*notice)) {
        if (load_error)
            load_error(*e);
    } else if (renderer_gone) {
        renderer_gone(std::get<RendererGone>(*notice));
    }
}

namespace {

// The texts are copied in before the first suspension (g++ 12 and temporaries).
zox_async::Async<void> run_dialog(DialogRequest request, std::shared_ptr<DialogResponder> responder) {
    const std::string host = request.host();
    // With host example.com and message "Leave?", the host is the headline and the message the
    // body. Without a host, "Leave?" is the headline and there is no body, so it isn't shown
    // twice.
    const std::string headline = host.empty() ? request.message : host;
    std::optional<std::string> body;
    if (!host.empty())
        body = request.message;
    switch (request.kind) {
    case DialogKind::Alert: {
        auto a = zox_pieces::dialogs::alert(headline);
        if (body)
            a = std::move(a).message(*body);
        auto future = std::move(a).into_future();
        (void)co_await *future;
        // The dialog's result is ignored, since closing an alert is its only outcome.
        responder->accept();
        break;
    }
    case DialogKind::Confirm: {
        auto c = zox_pieces::dialogs::confirm(headline);
        if (body)
            c = std::move(c).message(*body);
        auto future = std::move(c).into_future();
        const bool yes = co_await *future;
        if (yes)
            responder->accept();
        else
            responder->dismiss();
        break;
    }
    case DialogKind::Prompt: {
        auto p = zox_pieces::dialogs::prompt(headline).initial(request.default_text);
        if (body)
            p = std::move(p).message(*body);
        auto future = std::move(p).into_future();
        auto text = co_await *future;
        if (text)
            responder->accept_with(std::move(*text));
        else
            responder->dismiss();
        break;
    }
    }
}

zox_async::Async<void> run_file_chooser(bool multiple, std::vector<std::string> extensions,
                                        std::shared_ptr<FileChooserResponder> responder) {
    std::vector<std::string> paths;
    if (multiple) {
        auto panel = zox_pieces::dialogs::open_files();
        if (!extensions.empty())
            panel = std::move(panel).filter("Files", extensions);
        auto future = std::move(panel).into_future();
        auto chosen = co_await *future;
        // Locations without a local path are skipped, as the answer carries plain paths. If none
        // remain, the choice counts as a cancel.
        for (const auto &location : chosen)
            if (auto path = location.local_path())
                paths.push_back(path->string());
    } else {
        auto panel = zox_pieces::dialogs::open_file();
        if (!extensions.empty())
            panel = std::move(panel).filter("Files", extensions);
        auto future = std::move(panel).into_future();
        auto chosen = co_await *future;
        if (chosen)
            if (auto path = chosen->local_path())
                paths.push_back(path->string());
    }
    // A closed panel also arrives here with an empty list, which choose turns into a refusal.
    responder->choose(std::move(paths));
}

std::string lower_trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    std::string out(s);
    // Only ASCII letters change, independent of the locale; other bytes stay as they are.
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Dotted tokens count only if they are listed here, in lower case and without the dot.
constexpr std::array<std::string_view, 37> kKnownExtensions{
    "png",  "jpg", "jpeg", "gif",  "webp", "svg", "bmp", "ico", "tif",  "tiff", "heic", "avif", "mp4",
    "webm", "mov", "mkv",  "avi",  "mp3",  "wav", "ogg", "m4a", "flac", "aac",  "pdf",  "txt",  "csv",
    "json", "zip", "md",   "html", "htm",  "xml", "rtf", "doc", "docx", "xls",  "xlsx"};

struct MimeExtensions {
    std::string_view mime;
    std::vector<std::string_view> extensions;
};
const std::vector<MimeExtensions> &mime_table() {
    static const std::vector<MimeExtensions> table{
        {"image/*", {"png", "jpg", "jpeg", "gif", "webp", "svg", "bmp", "heic", "avif"}},
        {"video/*", {"mp4", "webm", "mov", "mkv", "avi"}},
        {"audio/*", {"mp3", "wav", "ogg", "m4a", "flac", "aac"}},
        {"image/png", {"png"}},
        {"image/jpeg", {"jpg", "jpeg"}},
        {"image/gif", {"gif"}},
        {"image/webp", {"webp"}},
        {"application/pdf", {"pdf"}},
        {"text/plain", {"txt"}},
        {"text/csv", {"csv"}},
        {"application/json", {"json"}},
        {"application/zip", {"zip"}},
    };
    return table;
}

} // namespace

void present_dialog(DialogRequest request, DialogResponder responder) {
    // The responder can only be moved, so it goes behind a shared pointer that the coroutine can
    // hold across its suspensions.
    zox_core::present::task(
        run_dialog(std::move(request), std::make_shared<DialogResponder>(std::move(responder))));
}

void present_file_chooser(FileChooserRequest request, FileChooserResponder responder) {
    zox_core::present::task(run_file_chooser(request.multiple, accepted_extensions(request.accept),
                                             std::make_shared<FileChooserResponder>(std::move(responder))));
}

// Entries may themselves be comma-separated lists. {".PNG, image/jpeg", ".png"} gives png, jpg,
// jpeg: the first token is lowered, the second expands through the table, and the last is already
// there.
std::vector<std::string> accepted_extensions(const std::vector<std::string> &accept) {
    std::vector<std::string> out;
    auto add = [&](std::string_view ext) {
        if (std::find(out.begin(), out.end(), ext) == out.end())
            out.emplace_back(ext);
    };
    for (const std::string &entry : accept) {
        std::size_t start = 0;
        while (start <= entry.size()) {
            const auto comma = entry.find(',', start);
            const std::string token = lower_trimmed(std::string_view(entry).substr(
                start, comma == std::string::npos ? std::string::npos : comma - start));
            // Without a further comma, start must go past the size to end the loop; at the size
            // itself it would read an empty last token forever.
            start = comma == std::string::npos ? entry.size() + 1 : comma + 1;
            if (token.size() > 1 && token.front() == '.') {
                const std::string_view ext = std::string_view(token).substr(1);
                if (std::find(kKnownExtensions.begin(), kKnownExtensions.end(), ext) !=
                    kKnownExtensions.end())
                    add(ext);
                // A token with a leading dot is not tried as a MIME type, even when its extension
                // is unknown.
                continue;
            }
            for (const auto &m : mime_table())
                if (m.mime == token)
                    for (auto ext : m.extensions)
                        add(ext);
        }
    }
    return out;
}

} // namespace zox_piece_webview::browsing
