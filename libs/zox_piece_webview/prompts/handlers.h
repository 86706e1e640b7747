#pragma once
// The piece's side of page prompts: the application's handlers, one-shot
// responders that always answer once, and the built-in presentation used
// when the application has none.
#include "zox_piece_webview/downloads/events.h"
#include "zox_piece_webview/prompts/records.h"

#include "zox_spec/dialog/present_spec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zox_piece_webview::browsing {

using AnswerFn = std::function<void(std::uint64_t id, const Answer &answer)>;

// One answer for one prompt: the first answer goes through, later ones are
// dropped; dropped unanswered, it refuses.
class Reply {
public:
    Reply(std::uint64_t id, AnswerFn fn);
    Reply(Reply &&other) noexcept;
    Reply &operator=(Reply &&other) noexcept;
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    ~Reply();

    std::uint64_t id() const { return id_; }
    void answer(const Answer &answer);

private:
    std::uint64_t id_ = 0;
    AnswerFn fn_;
};

struct DialogRequest {
    std::uint64_t id = 0;
    DialogKind kind = DialogKind::Alert;
    std::string message;
    std::string default_text;
    std::string url;
    std::string host() const;
};
struct AuthRequest {
    std::uint64_t id = 0;
    std::string host;
    std::string realm;
    bool proxy = false;
    std::uint32_t failures = 0;
};
struct FileChooserRequest {
    std::uint64_t id = 0;
    std::vector<std::string> accept;
    bool multiple = false;
};
struct DownloadRequest {
    std::uint64_t id = 0;
    std::string url;
    std::string name; // cleaned: a bare file name
    std::string mime;
    std::int64_t size = -1;
};

class DialogResponder {
public:
    explicit DialogResponder(Reply reply) : reply_(std::move(reply)) {}
    void accept();
    void accept_with(std::string text);
    void dismiss();

private:
    Reply reply_;
};

class AuthResponder {
public:
    explicit AuthResponder(Reply reply) : reply_(std::move(reply)) {}
    // Kept for the session.
    void sign_in(std::string user, std::string password);
    // The engine goes on without credentials.
    void refuse();

private:
    Reply reply_;
};

class FileChooserResponder {
public:
    FileChooserResponder(Reply reply, bool multiple) : reply_(std::move(reply)), multiple_(multiple) {}
    // In order; only the first unless the page allows several. None is a cancel.
    void choose(std::vector<std::string> paths);
    void cancel();

private:
    Reply reply_;
    bool multiple_ = false;
};

class DownloadResponder {
public:
    DownloadResponder(Reply reply, std::string name) : reply_(std::move(reply)), name_(std::move(name)) {}
    // Saves to the path; the callback hears progress and the end.
    void accept(std::string path, DownloadCallback callback);
    // Saves under the cleaned name in the downloads folder, beside what is there; false without one.
    bool accept_in_downloads(DownloadCallback callback);
    void cancel();

private:
    Reply reply_;
    std::string name_;
};

struct Handlers {
    std::function<void(const DialogRequest &, DialogResponder)> dialog;
    std::function<void(const AuthRequest &, AuthResponder)> auth;
    std::function<void(const FileChooserRequest &, FileChooserResponder)> files;
    std::function<void(const DownloadRequest &, DownloadResponder)> download;
    std::function<void(const LoadError &)> load_error;
    std::function<void(const RendererGone &)> renderer_gone;

    // Hands a prompt report to its handler or the built-in presentation;
    // a report that does not read is ignored.
    void prompt(std::string_view json, AnswerFn answer) const;
    void notice(std::string_view json) const;
};

// The built-in alert, confirmation or text prompt, titled with the page's host.
void present_dialog(DialogRequest request, DialogResponder responder);
// The open panel for one file, or several when the page allows it.
void present_file_chooser(FileChooserRequest request, FileChooserResponder responder);

// The extensions a page's accept list names, in order, once each; empty: no filter.
std::vector<std::string> accepted_extensions(const std::vector<std::string> &accept);

} // namespace zox_piece_webview::browsing
