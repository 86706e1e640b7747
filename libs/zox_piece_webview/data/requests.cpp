/*
 * Answers the website-data requests that a script text can carry behind kPrefix, and builds those
 * texts on the asking side. JsHandle's methods put a JSON value after the prefix and wrap it in an
 * EvalFuture; request() takes such a text apart, picks a DataBackend call by its "operation" and
 * hands the outcome to reply as one text, a success or an engine error. Cookies to be set are
 * checked on both sides.
 */
#include "zox_piece_webview/data/requests.h"

#include "zox_piece_webview/eval/js_handle.h"
#include "zox_piece_webview/eval/script_text.h"
#include "zox_piece_webview/events/builders.h"
#include "zox_piece_webview/navigation/navigation.h"

#include <cmath>

namespace zox_piece_webview::data {

namespace {

std::string failure(std::string_view name, std::string_view message) {
    return engine_error(name, message);
}

// A missing field and one of another type both read as empty, so {"url": 5} gives the same as {}.
// The caller cannot tell them apart.
std::string text_field(const nlohmann::json &j, const char *name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool bool_field(const nlohmann::json &j, const char *name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

double number_field(const nlohmann::json &j, const char *name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

void set_cookie(const std::shared_ptr<DataBackend> &backend, const std::string &url, const std::string &text,
                const std::function<void(std::string)> &reply) {
    if (!navigation::parse_url(url)) {
        reply(failure("StorageError", "invalid URL"));
        return;
    }
    // A line break would smuggle a header of its own: refused whole, as the piece refuses it.
    if (text.find_first_of("\r\n") != std::string::npos) {
        reply(failure("StorageError", "invalid cookie"));
        return;
    }
    // All lines are checked and parsed before the first is stored, so one refused line leaves the
    // store untouched even when earlier lines were good. A line that passes the checks but does
    // not parse is skipped.
    std::vector<DataBackend::Cookie> cookies;
    for (const std::string &line : split_set_cookie(text)) {
        // The same checks as the piece's own cookie requests, whoever sent this one.
        if (!cookie_allowed(url, line)) {
            reply(failure("StorageError", "invalid cookie"));
            return;
        }
        if (auto c = backend->parse_cookie(line, url))
            cookies.push_back(std::move(c));
    }
    // Without this return the counter below would start at zero and no callback would be there to
    // reply.
    if (cookies.empty()) {
        reply(failure("StorageError", "invalid cookie"));
        return;
    }
    // The count is complete before the first add_cookie, so a backend that calls back at once
    // cannot bring it to zero early: with three cookies the callbacks leave 2, 1 and 0, and the
    // last one replies. The lambdas share this one counter, which needs no lock because callbacks
    // run on the main thread.
    auto remaining = std::make_shared<std::size_t>(cookies.size());
    for (auto &c : cookies)
        backend->add_cookie(std::move(c), [remaining, reply] {
            if (--*remaining == 0)
                reply(success_json(true));
        });
}

} // namespace

std::string to_json(const NavigationState &s) {
    return nlohmann::json{{"can_go_back", s.can_go_back},
                          {"can_go_forward", s.can_go_forward},
                          {"loading", s.loading},
                          {"title", s.title},
                          {"url", s.url}}
        .dump();
}

std::optional<NavigationState> parse_navigation_state(std::string_view text) {
    // With exceptions off, bad JSON becomes a discarded value, which is no object and so leaves by
    // the same return as an array or a number.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    NavigationState s;
    for (auto [name, field] : {std::pair{"can_go_back", &s.can_go_back},
                               {"can_go_forward", &s.can_go_forward},
                               {"loading", &s.loading}}) {
        const auto it = j.find(name);
        if (it == j.end() || !it->is_boolean())
            return std::nullopt;
        *field = it->get<bool>();
    }
    for (auto [name, field] : {std::pair{"title", &s.title}, {"url", &s.url}}) {
        const auto it = j.find(name);
        if (it == j.end() || !it->is_string())
            return std::nullopt;
        *field = it->get<std::string>();
    }
    return s;
}

std::optional<double> snapshot_width(double requested, double scale, double view_width) {
    // 800 device pixels at scale 2 are 400 view units; in a view 300.5 wide that becomes 300.
    const double width = std::floor(std::min(requested / scale, view_width));
    // The negated form also catches NaN, for which every comparison is false. A request without a
    // width reads as 0 and ends here too.
    if (!(width >= 1.0))
        return std::nullopt;
    return width;
}

std::string base64(std::string_view bytes) {
    static constexpr char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8. The
    // division must come first, since it rounds down to whole groups.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the casts a byte from 0x80 up would be negative where char is signed, and its
        // sign bits would overwrite its neighbours.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
        out += table[v >> 6 & 63];
        out += table[v & 63];
    }
    // One or two bytes are left, filled up with zero bits. "M" (0x4D) gives the indexes 19 and 16,
    // then two pads: "TQ==". With two bytes the third character carries data and one pad remains.
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
        out += i + 1 < bytes.size() ? table[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// The callbacks hold their own copies of reply, and of url where they need it, because they may
// run after this function has returned.
bool request(const std::shared_ptr<DataBackend> &backend, std::string_view script,
             std::function<void(std::string)> reply) {
    if (!script.starts_with(kPrefix))
        return false;
    const auto j = nlohmann::json::parse(script.substr(kPrefix.size()), nullptr, false);
    if (j.is_discarded()) {
        reply(failure("StorageError", "invalid request"));
        return true;
    }
    // Valid JSON that is no object, such as 5, is treated as an empty one: its operation reads as
    // empty and the last branch answers it.
    const nlohmann::json obj = j.is_object() ? j : nlohmann::json::object();
    const std::string operation = text_field(obj, "operation");
    const std::string url = text_field(obj, "url");
    if (operation == "clear") {
        backend->clear([reply] { reply(success_json(true)); });
    } else if (operation == "set-cookie") {
        set_cookie(backend, url, text_field(obj, "cookie"), reply);
    } else if (operation == "cookies") {
        backend->all_cookies([reply, url](std::vector<StoredCookie> store) {
            reply(success_json(cookie_header(url, store)));
        });
    } else if (operation == "navigation") {
        // to_json already gives JSON text, so it is joined to the "1" and the separator as it
        // stands.
        reply(std::string("1") + kUnitSeparator + to_json(backend->navigation()));
    } else if (operation == "print") {
        backend->print([reply] { reply(success_json(true)); });
    } else if (operation == "pdf") {
        backend->pdf([reply](std::optional<std::string> bytes) {
            if (bytes)
                reply(success_json(base64(*bytes)));
            else
                reply(failure("PdfError", "Could not render PDF"));
        });
    } else if (operation == "find") {
        backend->find(text_field(obj, "text"), bool_field(obj, "backwards"),
                      [reply](bool found) { reply(success_json(found)); });
    } else if (operation == "snapshot") {
        // A view in no window has no scale and is taken as 2. Raising smaller scales to 1 keeps
        // the division in snapshot_width from enlarging the request.
        const double scale = std::max(1.0, backend->scale().value_or(2.0));
        const auto width = snapshot_width(number_field(obj, "width"), scale, backend->view_width());
        backend->snapshot(width, [reply](std::expected<std::string, std::string> png) {
            if (png)
                reply(success_json(base64(*png)));
            else
                reply(failure("SnapshotError", png.error().empty() ? "no image" : png.error()));
        });
    } else if (operation == "suspend-media") {
        const bool value = bool_field(obj, "value");
        // The call records the flag as well as comparing it, so it must run once per request. An
        // unchanged flag needs no work on the media and is answered at once.
        if (!backend->change_suspension(value))
            reply(success_json(true));
        else
            backend->suspend_media(value, [reply] { reply(success_json(true)); });
    } else {
        reply(failure("StorageError", "unknown operation"));
    }
    return true;
}

} // namespace zox_piece_webview::data

namespace zox_piece_webview {

JsHandle::EvalFuture JsHandle::data_request(std::string_view operation, std::string_view url,
                                            std::string_view cookie) const {
    nlohmann::json value = nlohmann::json::object();
    value["cookie"] = std::string(cookie);
    value["operation"] = std::string(operation);
    value["url"] = std::string(url);
    return data_request_value(value);
}

JsHandle::EvalFuture JsHandle::data_request_value(const nlohmann::json &value) const {
    EvalFuture future(*this, std::string(data::kPrefix) + value.dump(), std::nullopt);
    // Every cookie request passes the cookie checks, not only set_cookie's.
    if (value.is_object()) {
        const auto op = value.find("operation");
        // An operation that is no string passes by here; request() reads it as empty and refuses
        // it as unknown.
        if (op != value.end() && op->is_string() && op->get<std::string>() == "set-cookie") {
            const auto url = value.find("url");
            const auto cookie = value.find("cookie");
            // The cookie is tested here as one text, while the answering side tests every line it
            // splits into.
            const bool ok = url != value.end() && url->is_string() && cookie != value.end() &&
                            cookie->is_string() &&
                            data::cookie_allowed(url->get<std::string>(), cookie->get<std::string>());
            if (!ok)
                future.settle(std::unexpected(EvalError{EvalUnsupported{}}));
        }
    }
    return future;
}

JsHandle::EvalFuture JsHandle::clear_data() const {
    return data_request("clear", "", "");
}

JsHandle::EvalFuture JsHandle::set_cookie(std::string_view url, std::string_view cookie) const {
    return data_request("set-cookie", url, cookie);
}

} // namespace zox_piece_webview
