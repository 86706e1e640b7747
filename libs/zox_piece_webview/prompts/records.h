#pragma once
// The browsing records the native view and the piece exchange as JSON: page
// prompts and their answers, and load notices.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zox_piece_webview::browsing {

enum class DialogKind : std::uint8_t { Alert = 0, Confirm = 1, Prompt = 2 };
std::string_view dialog_kind_name(DialogKind kind);

struct DialogReport {
    std::uint64_t id = 0;
    DialogKind dialog = DialogKind::Alert;
    std::string message;
    std::string default_text;
    std::string url; // the asking frame's address, "" when unknown
    friend bool operator==(const DialogReport &, const DialogReport &) = default;
};
struct AuthReport {
    std::uint64_t id = 0;
    std::string host;
    std::string realm;
    bool proxy = false;
    std::uint32_t failures = 0;
    friend bool operator==(const AuthReport &, const AuthReport &) = default;
};
struct FilesReport {
    std::uint64_t id = 0;
    std::vector<std::string> accept;
    bool multiple = false;
    friend bool operator==(const FilesReport &, const FilesReport &) = default;
};
struct DownloadReport {
    std::uint64_t id = 0;
    std::string url;
    std::string name; // as the engine or the server suggested it: not yet safe
    std::string mime;
    std::int64_t size = -1;
    friend bool operator==(const DownloadReport &, const DownloadReport &) = default;
};
using PromptReport = std::variant<DialogReport, AuthReport, FilesReport, DownloadReport>;

std::string to_json(const PromptReport &report);
// The error names what did not read (an unknown kind lists the known ones).
std::expected<PromptReport, std::string> parse_prompt_report(std::string_view text);
std::uint64_t prompt_id(const PromptReport &report);

// What answers a prompt. The password is a secret: it travels only inside the
// answer patch's text and is never logged.
struct Answer {
    bool ok = false;
    std::optional<std::string> text;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::vector<std::string> paths;
    std::optional<std::string> name;
    friend bool operator==(const Answer &, const Answer &) = default;
};
std::string to_json(const Answer &answer);
// Text that does not read as an answer is a refusal.
Answer parse_answer(std::string_view text);

enum class LoadErrorKind : std::uint8_t {
    Offline = 0,
    HostNotFound = 1,
    Timeout = 2,
    Connection = 3,
    Certificate = 4,
    Secure = 5,
    Unsupported = 6,
    Other = 7
};
std::string_view load_error_kind_name(LoadErrorKind kind);
std::optional<LoadErrorKind> load_error_kind_from_name(std::string_view name);

struct LoadError {
    std::string url;
    LoadErrorKind error = LoadErrorKind::Other;
    std::int64_t code = 0;
    std::string text;
    std::string host() const; // "" when the url has none
    friend bool operator==(const LoadError &, const LoadError &) = default;
};
struct RendererGone {
    bool crashed = false;
    friend bool operator==(const RendererGone &, const RendererGone &) = default;
};
using Notice = std::variant<LoadError, RendererGone>;

std::string to_json(const Notice &notice);
std::optional<Notice> parse_notice(std::string_view text);

// The host of an address, lower case; "" when it has none or does not parse.
std::string host_of(std::string_view url);

} // namespace zox_piece_webview::browsing

namespace zox_piece_webview::browsing {

// What kind of engine request waits for an answer.
enum class PendingKind : std::uint8_t { Alert, Confirm, Prompt, Auth, Files, Download };

// How one answer finishes the engine's request.
struct Resolution {
    bool ok = false;                 // accepted (a confirm's yes, a prompt's text, a chosen file)
    std::optional<std::string> text; // a prompt's text
    std::optional<std::string> user; // with password: sign in for the session
    std::optional<std::string> password;
    std::vector<std::string> paths; // files chosen, or the download's destination first
};
// A prompt accepted without text gives the page's default text; a sign-in
// needs both user and password, else the engine's default handling; one file
// only unless the page allows several.
Resolution resolve_answer(PendingKind kind, const Answer &answer, std::string_view default_text = {},
                          bool multiple = false);

} // namespace zox_piece_webview::browsing
