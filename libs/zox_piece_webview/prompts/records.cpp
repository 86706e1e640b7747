/*
 * Writes prompts, answers and notices as JSON, reads them back, and settles what an answer means
 * for the prompt that is waiting. The parsers collect fields through a Reader, which notes the
 * first error and lets reading go on, so its error must be tested before a result is used. Prompt
 * reports return that error as text, while unreadable notices yield nothing and unreadable answers
 * become a default Answer. resolve_answer then applies the rules of each prompt kind.
 */
#include "zox_piece_webview/prompts/records.h"
#include "zox_piece_webview/navigation/navigation.h"

#include <nlohmann/json.hpp>

#include <array>

namespace zox_piece_webview::browsing {

namespace {

using Json = nlohmann::ordered_json;

std::string dump(const Json &j) {
    // Compact, with non-ASCII text left as it is. Invalid UTF-8 is replaced, because the library's
    // default handler would throw on page text that is not well formed.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The position in these two lists is the enum's numeric value, used in both directions. A new or
// moved enumerator needs the same change here.
constexpr std::array<std::string_view, 3> kDialogNames{"alert", "confirm", "prompt"};
constexpr std::array<std::string_view, 8> kErrorNames{
    "offline", "host-not-found", "timeout", "connection", "certificate", "secure", "unsupported", "other"};

// Reads fields of one object; the first failure is kept.
struct Reader {
    // A reference only: the parsed document must outlive the Reader.
    const nlohmann::json &j;
    std::optional<std::string> error;

    // Records a missing key itself, so the typed readers call fail only when a value is there but
    // has the wrong type. A JSON null counts as there.
    const nlohmann::json *field(const char *key) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (!error)
                error = std::string("missing field `") + key + "`";
            return nullptr;
        }
        return &*it;
    }
    void fail(const char *key, const char *what) {
        if (!error)
            error = std::string("field `") + key + "`: expected " + what;
    }
    std::string text(const char *key) {
        const auto *v = field(key);
        if (v && v->is_string())
            return v->get<std::string>();
        if (v)
            fail(key, "a string");
        return {};
    }
    bool flag(const char *key) {
        const auto *v = field(key);
        if (v && v->is_boolean())
            return v->get<bool>();
        if (v)
            fail(key, "a boolean");
        return false;
    }
    std::uint64_t unsigned_number(const char *key, std::uint64_t max = UINT64_MAX) {
        const auto *v = field(key);
        // The library stores non-negative whole numbers as unsigned, so -1 and 1.0 are both
        // refused. A value above max gets the same message as a wrong type.
        if (v && v->is_number_unsigned() && v->get<std::uint64_t>() <= max)
            return v->get<std::uint64_t>();
        if (v)
            fail(key, "an unsigned integer");
        return 0;
    }
    std::int64_t signed_number(const char *key) {
        const auto *v = field(key);
        // Non-negative numbers arrive as unsigned and need the upper limit: 9223372036854775808
        // would otherwise turn negative in the conversion. -1 passes directly.
        if (v && v->is_number_integer() && (!v->is_number_unsigned() || v->get<std::uint64_t>() <= INT64_MAX))
            return v->get<std::int64_t>();
        if (v)
            fail(key, "an integer");
        return 0;
    }
    std::vector<std::string> texts(const char *key) {
        const auto *v = field(key);
        std::vector<std::string> out;
        if (v && v->is_array()) {
            for (const auto &e : *v) {
                if (!e.is_string()) {
                    fail(key, "a list of strings");
                    // One wrong element empties the whole list rather than leaving a partial one.
                    return {};
                }
                out.push_back(e.get<std::string>());
            }
        } else if (v) {
            fail(key, "a list of strings");
        }
        return out;
    }
    // A variant written as its name or read from its index.
    template <std::size_t N>
    std::size_t variant(const char *key, const std::array<std::string_view, N> &names) {
        const auto *v = field(key);
        if (!v)
            return 0;
        if (v->is_string()) {
            for (std::size_t i = 0; i < N; ++i)
                if (names[i] == v->get<std::string>())
                    return i;
        } else if (v->is_number_unsigned() && v->get<std::uint64_t>() < N) {
            return static_cast<std::size_t>(v->get<std::uint64_t>());
        }
        if (!error)
            error = "field `" + std::string(key) + "`: variant index 0 <= i < " + std::to_string(N);
        return 0;
    }
};

} // namespace

std::string_view dialog_kind_name(DialogKind kind) {
    return kDialogNames[static_cast<std::size_t>(kind)];
}
std::string_view load_error_kind_name(LoadErrorKind kind) {
    return kErrorNames[static_cast<std::size_t>(kind)];
}
std::optional<LoadErrorKind> load_error_kind_from_name(std::string_view name) {
    // The match is exact and case-sensitive; an unknown name gives nullopt rather than falling
    // back to "other".
    for (std::size_t i = 0; i < kErrorNames.size(); ++i)
        if (kErrorNames[i] == name)
            return static_cast<LoadErrorKind>(i);
    return std::nullopt;
}

// The keys must stay in step with those parse_prompt_report reads. The visitor needs an overload
// for each alternative, or std::visit does not compile.
std::string to_json(const PromptReport &report) {
    struct V {
        Json operator()(const DialogReport &r) const {
            // The library turns a braced list into an object when each item is a pair led by a
            // string; an item of another shape would make it an array.
            return {{"kind", "dialog"},
                    {"id", r.id},
                    {"dialog", dialog_kind_name(r.dialog)},
                    {"message", r.message},
                    {"default_text", r.default_text},
                    {"url", r.url}};
        }
        Json operator()(const AuthReport &r) const {
            return {{"kind", "auth"},   {"id", r.id},       {"host", r.host},
                    {"realm", r.realm}, {"proxy", r.proxy}, {"failures", r.failures}};
        }
        Json operator()(const FilesReport &r) const {
            return {{"kind", "files"}, {"id", r.id}, {"accept", r.accept}, {"multiple", r.multiple}};
        }
        Json operator()(const DownloadReport &r) const {
            return {{"kind", "download"}, {"id", r.id},     {"url", r.url},
                    {"name", r.name},     {"mime", r.mime}, {"size", r.size}};
        }
    };
    return dump(std::visit(V{}, report));
}

std::expected<PromptReport, std::string> parse_prompt_report(std::string_view text) {
    // With exceptions switched off, broken text gives a discarded value, which is not an object
    // and so ends in the same error.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object())
        return std::unexpected(std::string("expected an object"));
    Reader r{j, std::nullopt};
    const std::string kind = r.text("kind");
    // Tested before the branches, or a missing kind would be reported as an unknown variant with
    // an empty name.
    if (r.error)
        return std::unexpected(*r.error);
    PromptReport out;
    if (kind == "dialog") {
        DialogReport d;
        d.id = r.unsigned_number("id");
        // On failure this is index 0, an alert, but the recorded error keeps the report from being
        // returned.
        d.dialog = static_cast<DialogKind>(r.variant("dialog", kDialogNames));
        d.message = r.text("message");
        d.default_text = r.text("default_text");
        d.url = r.text("url");
        out = d;
    } else if (kind == "auth") {
        AuthReport a;
        a.id = r.unsigned_number("id");
        a.host = r.text("host");
        a.realm = r.text("realm");
        a.proxy = r.flag("proxy");
        // The limit makes the narrowing exact: 4294967296 is refused instead of becoming 0.
        a.failures = static_cast<std::uint32_t>(r.unsigned_number("failures", UINT32_MAX));
        out = a;
    } else if (kind == "files") {
        FilesReport f;
        f.id = r.unsigned_number("id");
        f.accept = r.texts("accept");
        f.multiple = r.flag("multiple");
        out = f;
    } else if (kind == "download") {
        DownloadReport d;
        d.id = r.unsigned_number("id");
        d.url = r.text("url");
        d.name = r.text("name");
        d.mime = r.text("mime");
        d.size = r.signed_number("size");
        out = d;
    } else {
        return std::unexpected("unknown variant `" + kind +
                               "`, expected one of `dialog`, `auth`, `files`, `download`");
    }
    // Fields that failed hold zero or empty values by now, so this test must come before the
    // report is handed out. Extra keys are ignored.
    if (r.error)
        return std::unexpected(*r.error);
    return out;
}

std::uint64_t prompt_id(const PromptReport &report) {
    return std::visit([](const auto &r) { return r.id; }, report);
}

std::string to_json(const Answer &a) {
    // Optional fields are written only when set, and paths only when not empty; parse_answer reads
    // a missing key as unset, so the two agree.
    Json j{{"ok", a.ok}};
    if (a.text)
        j["text"] = *a.text;
    if (a.user)
        j["user"] = *a.user;
    if (a.password)
        j["password"] = *a.password;
    if (!a.paths.empty())
        j["paths"] = a.paths;
    if (a.name)
        j["name"] = *a.name;
    return dump(j);
}

// A field of the wrong type discards the whole answer instead of just that field:
// {"ok":true,"user":5} returns a default Answer, and the ok is lost with it.
Answer parse_answer(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object())
        return {};
    Answer a;
    auto text_of = [&](const char *key) -> std::optional<std::string> {
        auto it = j.find(key);
        if (it == j.end() || it->is_null())
            return std::nullopt;
        return it->is_string() ? std::optional<std::string>(it->get<std::string>()) : std::nullopt;
    };
    if (auto ok = j.find("ok"); ok != j.end()) {
        // A null here is rejected, while null in the text fields or paths counts as absent.
        if (!ok->is_boolean())
            return {};
        a.ok = ok->get<bool>();
    }
    // Types are checked before anything is copied, because text_of returns nullopt both for a
    // missing key and for a wrong type.
    for (const char *key : {"text", "user", "password", "name"})
        if (auto it = j.find(key); it != j.end() && !it->is_null() && !it->is_string())
            return {};
    a.text = text_of("text");
    a.user = text_of("user");
    a.password = text_of("password");
    a.name = text_of("name");
    if (auto p = j.find("paths"); p != j.end() && !p->is_null()) {
        if (!p->is_array())
            return {};
        for (const auto &e : *p) {
            // Paths already copied are dropped too, so a partly read list is never returned.
            if (!e.is_string())
                return {};
            a.paths.push_back(e.get<std::string>());
        }
    }
    return a;
}

std::string host_of(std::string_view url) {
    const auto parsed = navigation::parse_url(url);
    // An address that does not parse gives an empty host, which run_dialog takes as the sign to
    // use the message as headline.
    return parsed ? parsed->host : std::string();
}

std::string LoadError::host() const {
    return host_of(url);
}

std::string to_json(const Notice &notice) {
    struct V {
        Json operator()(const LoadError &e) const {
            return {{"kind", "load-error"},
                    {"url", e.url},
                    {"error", load_error_kind_name(e.error)},
                    {"code", e.code},
                    {"text", e.text}};
        }
        Json operator()(const RendererGone &g) const {
            return {{"kind", "renderer-gone"}, {"crashed", g.crashed}};
        }
    };
    return dump(std::visit(V{}, notice));
}

std::optional<Notice> parse_notice(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    Reader r{j, std::nullopt};
    // A missing kind reads as an empty string, matches neither branch and ends in nullopt.
    const std::string kind = r.text("kind");
    Notice out;
    if (kind == "load-error") {
        LoadError e;
        e.url = r.text("url");
        e.error = static_cast<LoadErrorKind>(r.variant("error", kErrorNames));
        e.code = r.signed_number("code");
        e.text = r.text("text");
        out = e;
    } else if (kind == "renderer-gone") {
        out = RendererGone{r.flag("crashed")};
    } else {
        return std::nullopt;
    }
    // Without this test a notice lacking its code would pass as one with code 0.
    if (r.error)
        return std::nullopt;
    return out;
}

} // namespace zox_piece_webview::browsing

namespace zox_piece_webview::browsing {

// Copies only the fields that fit the waiting prompt, so a password in the answer to a
// confirmation goes no further. An ok that lacks what its kind needs becomes a refusal.
Resolution resolve_answer(PendingKind kind, const Answer &a, std::string_view default_text, bool multiple) {
    Resolution r;
    switch (kind) {
    case PendingKind::Alert:
        r.ok = true; // an alert closes whatever the answer says
        break;
    case PendingKind::Confirm:
        r.ok = a.ok;
        break;
    case PendingKind::Prompt:
        r.ok = a.ok;
        // An unset text means the default: with default "Ann", a plain accept gives "Ann", while
        // an accepted empty text stays empty.
        if (a.ok)
            r.text = a.text ? *a.text : std::string(default_text);
        break;
    case PendingKind::Auth:
        // Both credentials must be set, though either may be an empty string.
        r.ok = a.ok && a.user && a.password;
        if (r.ok) {
            r.user = a.user;
            r.password = a.password;
        }
        break;
    case PendingKind::Files:
        // The check for an empty list also guards begin() + 1 below. With multiple false, three
        // paths are cut to the first, whatever the responder sent.
        r.ok = a.ok && !a.paths.empty();
        if (r.ok)
            r.paths.assign(a.paths.begin(), multiple ? a.paths.end() : a.paths.begin() + 1);
        break;
    case PendingKind::Download:
        // A download has one target, so further paths are ignored; ok without a path is a refusal.
        r.ok = a.ok && !a.paths.empty();
        if (r.ok)
            r.paths.push_back(a.paths.front());
        break;
    }
    return r;
}

} // namespace zox_piece_webview::browsing
