/*
 * Finds the applications for a query by checking its text, turning it into a content type and
 * asking the platform for that type's applications and default, then merging and sorting the
 * answer. An application is identified by the file URL of its desktop file, so file_url and
 * path_of_file_url must stay inverses: one makes the identity handed out, the other recovers the
 * path when something is opened. Malformed text is an error, while a well-formed query with no
 * known type gives an empty result.
 */
#include "zox_toolkit_appkit/applications/handlers.h"

#include "platform/appkit/app_info.h"

#include "zox_process/text/hex.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>

namespace zox_toolkit_appkit::applications {
namespace {

namespace pa = platform::appkit;

bool alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}
bool token_char(char c) {
    return alpha(c) || digit(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Changes A to Z only; other bytes pass through, which keeps UTF-8 names intact but leaves É and é
// different.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::vector<Application> convert(const std::vector<pa::DesktopApp> &apps) {
    std::vector<Application> out;
    for (const pa::DesktopApp &a : apps)
        out.push_back(Application{file_url(a.file), a.name});
    return out;
}

std::optional<Application> convert(const std::optional<pa::DesktopApp> &app) {
    if (!app)
        return std::nullopt;
    return Application{file_url(app->file), app->name};
}

ApplicationHandlers for_type(const std::string &type) {
    return ordered(convert(pa::apps_for_type(type)), convert(pa::default_app_for_type(type)));
}

} // namespace

bool valid_scheme(std::string_view scheme) {
    if (scheme.empty() || !alpha(scheme.front()))
        return false;
    return std::all_of(scheme.begin(), scheme.end(),
                       [](char c) { return alpha(c) || digit(c) || c == '+' || c == '-' || c == '.'; });
}

bool valid_mime(std::string_view mime) {
    // Splits at the first slash; a second one lands in the subtype, where it is no token
    // character, so a/b/c fails. Parameters fail too, since text/plain; charset=utf-8 has a
    // semicolon and a space.
    std::size_t slash = mime.find('/');
    if (slash == std::string_view::npos)
        return false;
    std::string_view type = mime.substr(0, slash), sub = mime.substr(slash + 1);
    auto token = [](std::string_view t) { return !t.empty() && std::all_of(t.begin(), t.end(), token_char); };
    return token(type) && token(sub);
}

bool valid_extension(std::string_view extension) {
    if (extension.empty())
        return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(extension[i]);
        if (c == '.' || c == '/' || c == '\\' || c == ' ' || (c >= 0x09 && c <= 0x0D))
            return false;
        // Unicode white space: U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
        std::string_view rest = extension.substr(i);
        for (std::string_view ws :
             {"\u0085", "\u00A0", "\u1680", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"})
            if (rest.rfind(ws, 0) == 0)
                return false;
        // U+2000 to U+200A are E2 80 80 to E2 80 8A in UTF-8, so the third byte decides: U+2003
        // ends in 83 and is refused, U+200B ends in 8B and passes.
        if (rest.size() >= 3 && rest[0] == '\xE2' && rest[1] == '\x80' &&
            static_cast<unsigned char>(rest[2]) <= 0x8A)
            return false;
    }
    return true;
}

std::optional<std::string> scheme_of(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || !valid_scheme(url.substr(0, colon)))
        return std::nullopt;
    return lower(url.substr(0, colon));
}

ApplicationHandlers ordered(std::vector<Application> all, std::optional<Application> default_) {
    // The default goes in last and the sort below is stable, so when the list already has its URL,
    // unique keeps the listed entry and drops this copy.
    if (default_)
        all.push_back(*default_);
    // Sorting by URL comes first because unique removes only neighbours; the order shown comes
    // from the second sort.
    std::stable_sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.url < b.url; });
    all.erase(
        std::unique(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.url == b.url; }),
        all.end());
    std::stable_sort(all.begin(), all.end(), [](const auto &a, const auto &b) {
        std::string la = lower(a.name), lb = lower(b.name);
        // Equal names fall back to the URL, which is unique by now, so the result does not depend
        // on the input order.
        return la != lb ? la < lb : a.url < b.url;
    });
    return ApplicationHandlers{std::move(all), std::move(default_)};
}

std::string file_url(std::string_view path) {
    std::string out = "file://";
    for (char c : path) {
        // Unsigned before the shift, since a negative char would index outside the digits; byte
        // 0xC3 splits into 12 and 3 and is written %C3.
        unsigned char u = static_cast<unsigned char>(c);
        if (alpha(c) || digit(c) || std::string_view("/-._~").find(c) != std::string_view::npos) {
            out += c;
        } else {
            static const char *digits = "0123456789ABCDEF";
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

std::optional<std::string> path_of_file_url(std::string_view url) {
    if (url.rfind("file://", 0) != 0)
        return std::nullopt;
    std::string_view rest = url.substr(7);
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Without two hex digits after it, a percent sign is kept as it is. %20 decodes to 2 * 16
        // + 0 = 32, a space. Decoded bytes are not scanned again, so %2541 becomes %41.
        if (rest[i] == '%' && i + 2 < rest.size() + 0 && zox_process::text::hex_digit(rest[i + 1]) >= 0 &&
            zox_process::text::hex_digit(rest[i + 2]) >= 0) {
            out += char(zox_process::text::hex_digit(rest[i + 1]) * 16 +
                        zox_process::text::hex_digit(rest[i + 2]));
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return out;
}

std::expected<ApplicationHandlers, ApplicationError> handlers(const ApplicationQuery &query) {
    using K = ApplicationQuery::Kind;
    switch (query.kind) {
    case K::Url: {
        std::optional<std::string> scheme = scheme_of(query.text);
        if (!scheme)
            return std::unexpected(ApplicationError::InvalidArgument);
        if (*scheme == "file") {
            // Only the last path component is used to find the type; a file URL with no usable
            // path gives an empty result, not an error.
            std::optional<std::string> path = path_of_file_url(query.text);
            std::optional<std::string> type =
                path ? pa::content_type_for_name(std::filesystem::path(*path).filename().string())
                     : std::nullopt;
            return type ? for_type(*type) : ApplicationHandlers{};
        }
        return for_type("x-scheme-handler/" + *scheme);
    }
    case K::Scheme:
        if (!valid_scheme(query.text))
            return std::unexpected(ApplicationError::InvalidArgument);
        return for_type("x-scheme-handler/" + lower(query.text));
    case K::MimeType: {
        if (!valid_mime(query.text))
            return std::unexpected(ApplicationError::InvalidArgument);
        std::optional<std::string> type = pa::content_type_for_mime(query.text);
        return type ? for_type(*type) : ApplicationHandlers{};
    }
    case K::Extension: {
        if (!valid_extension(query.text))
            return std::unexpected(ApplicationError::InvalidArgument);
        // The extension is put on a made-up name, so txt is looked up as file.txt.
        std::optional<std::string> type = pa::content_type_for_name("file." + query.text);
        return type ? for_type(*type) : ApplicationHandlers{};
    }
    }
    return std::unexpected(ApplicationError::InvalidArgument);
}

void open(std::string_view url, const Application &application,
          zox_spec::applications::OpenCompletion completion) {
    if (!scheme_of(url) || !scheme_of(application.url)) {
        completion(ApplicationError::InvalidArgument);
        return;
    }
    std::optional<std::string> path = path_of_file_url(application.url);
    if (!path) {
        // A file URL that yields no path counts as an application that was not found; any other
        // scheme is a bad argument.
        completion(*scheme_of(application.url) == "file" ? ApplicationError::NotFound
                                                         : ApplicationError::InvalidArgument);
        return;
    }
    std::error_code ec;
    // The error_code overload reports trouble without throwing, and a failed check counts as
    // missing.
    if (!std::filesystem::exists(*path, ec) || !pa::desktop_file_loads(*path)) {
        completion(ApplicationError::NotFound);
        return;
    }
    // Called once: the slot is emptied before the call.
    auto slot =
        std::make_shared<std::optional<zox_spec::applications::OpenCompletion>>(std::move(completion));
    pa::launch_app(*path, std::string(url), [slot](bool ok) {
        if (auto done = std::exchange(*slot, std::nullopt))
            (*done)(ok ? std::nullopt : std::optional(ApplicationError::LaunchFailed));
    });
}

} // namespace zox_toolkit_appkit::applications
