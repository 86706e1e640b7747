/*
 * Takes URLs and shared texts from any thread into two locked queues and delivers them on the main
 * thread. A request pushes its text and, if a main poster exists, posts the matching drain. URLs
 * go to the handlers from newest to oldest and then to navigation, while shared texts go to the
 * newest handler alone. Shared text is first searched for a web link, which moves it to the URL
 * queue. The queues belong to the process but the handlers to a thread, so draining must happen on
 * the thread that registered them.
 */
#include "zox_core/urls/urls.h"

#include "zox_core/nav/nav.h"

#include "zox_spec/services/environment/environment.h"

#include "zox_reactive/post/posters.h"

#include "zox_process/text/utf8.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>

namespace zox_core::urls {

Group &group() {
    auto &g = tls().urls;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

namespace {

// Each method holds the lock just for its own step, and pop moves the text out, so handlers run
// without the mutex.
struct TextQueue {
    std::mutex mutex;
    std::deque<std::string> items;

    void push(std::string_view text) {
        std::lock_guard lock(mutex);
        items.emplace_back(text);
    }
    std::optional<std::string> pop() {
        std::lock_guard lock(mutex);
        if (items.empty())
            return std::nullopt;
        std::string front = std::move(items.front());
        items.pop_front();
        return front;
    }
    std::size_t size() {
        std::lock_guard lock(mutex);
        return items.size();
    }
};

TextQueue &pending() {
    static TextQueue *q = new TextQueue(); // producers on other threads may outlive static teardown
    return *q;
}
TextQueue &shared() {
    static TextQueue *q = new TextQueue();
    return *q;
}

} // namespace

void request_open_url(std::string_view url) {
    if (url.empty())
        return;
    pending().push(url);
    // Without a poster the URL stays queued until something calls drain. Several requests may post
    // several drains; the first empties the queue and the later ones find nothing to do.
    if (zox_reactive::has_main_poster())
        zox_reactive::on_main([] { drain(); });
}

std::string launch_link(std::string_view path) {
    std::optional<std::string> scheme = zox_spec::env_text("ZOX_APP_SCHEME");
    // A variable that is set but empty counts as unset.
    if (!scheme || scheme->empty())
        scheme = "editor";
    return *scheme + "://" + std::string(path);
}

namespace {

bool ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lower-casing only ASCII letters keeps every byte where it was, so positions
// found here are positions in the text itself.
bool starts_with_lowered(std::string_view text, std::size_t at, std::string_view prefix) {
    // The caller keeps at below text.size(), so this subtraction cannot wrap. The prefix must
    // already be lower case, as only the text is lowered.
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (ascii_lower(text[at + i]) != prefix[i])
            return false;
    return true;
}

// The first "https://" or "http://" at or after `from`: its position and length.
std::optional<std::pair<std::size_t, std::size_t>> find_scheme(std::string_view text, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (starts_with_lowered(text, at, "https://"))
            return std::pair{at, std::size_t{8}};
        if (starts_with_lowered(text, at, "http://"))
            return std::pair{at, std::size_t{7}};
    }
    return std::nullopt;
}

// Where a link that runs on from `from` ends: at white space, one of the
// characters that cannot stand in a link, or the end of the text.
std::size_t link_end(std::string_view text, std::size_t from) {
    std::size_t at = from;
    while (at < text.size()) {
        char c = text[at];
        if (c == '"' || c == '<' || c == '>' || c == '`')
            return at;
        // Whole characters are decoded so that white space beyond ASCII ends the link too. Invalid
        // bytes do not end it; they are stepped over and stay in the link.
        zox_process::utf8::Decoded d = zox_process::utf8::decode_at(text, at);
        if (d.valid && zox_process::utf8::is_white_space(d.scalar))
            return at;
        at += d.length;
    }
    return at;
}

// Punctuation that ends a sentence rather than the link, and closing brackets
// that open nowhere inside it.
std::string_view strip_trailing(std::string_view link) {
    // Works from the back one character at a time, recounting the brackets each time. For
    // "a_(b))." the full stop goes, then one ")" because 1 opening is less than 2 closing; at 1
    // against 1 the loop stops with "a_(b)".
    while (!link.empty()) {
        char last = link.back();
        bool strip = std::string_view(".,!'*:;?").find(last) != std::string_view::npos;
        if (last == ')' || last == ']') {
            char open = last == ')' ? '(' : '[';
            strip = std::count(link.begin(), link.end(), open) < std::count(link.begin(), link.end(), last);
        }
        if (!strip)
            break;
        link.remove_suffix(1);
    }
    return link;
}

// Empty text is blank; an invalid byte counts as content.
bool blank(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        zox_process::utf8::Decoded d = zox_process::utf8::decode_at(text, at);
        if (!d.valid || !zox_process::utf8::is_white_space(d.scalar))
            return false;
        at += d.length;
    }
    return true;
}

} // namespace

std::optional<std::string_view> web_link_in(std::string_view text) {
    std::size_t from = 0;
    while (auto found = find_scheme(text, from)) {
        auto [at, scheme] = *found;
        // Moving on before the checks keeps a rejected match from being found again, so the loop
        // ends.
        from = at + scheme;
        if (at > 0 && ascii_alnum(text[at - 1]))
            continue;
        std::string_view link = strip_trailing(text.substr(at, link_end(text, from) - at));
        // Stripping can eat everything after the scheme, so the length is checked before the next
        // character is read.
        if (link.size() > scheme && link[scheme] != '/')
            return link;
    }
    return std::nullopt;
}

void request_shared_text(std::string_view text, std::optional<std::string_view> extra) {
    if (std::optional<std::string_view> link = web_link_in(text)) {
        request_open_url(*link);
        return;
    }
    if (extra)
        if (std::optional<std::string_view> link = web_link_in(*extra)) {
            request_open_url(*link);
            return;
        }
    // With text "  " and extra "note", "note" is chosen. If both are blank, the check below drops
    // the request.
    std::string_view chosen = !blank(text) ? text : extra.value_or(std::string_view());
    if (blank(chosen))
        return;
    shared().push(chosen);
    if (zox_reactive::has_main_poster())
        zox_reactive::on_main([] { drain_shared(); });
}

void register_url_handler(UrlHandler handler) {
    group().handlers.with_mut([&](auto &list) { list.push_back(std::move(handler)); });
}
// Handlers compare by pointer, so removal needs the same shared pointer that was registered, not
// an equal function.
void unregister_url_handler(const UrlHandler &handler) {
    group().handlers.with_mut([&](auto &list) { std::erase(list, handler); });
}
void register_shared_text_handler(SharedTextHandler handler) {
    group().shared_handlers.with_mut([&](auto &list) { list.push_back(std::move(handler)); });
}
void unregister_shared_text_handler(const SharedTextHandler &handler) {
    group().shared_handlers.with_mut([&](auto &list) { std::erase(list, handler); });
}

void drain() {
    while (auto url = pending().pop()) {
        // The list is copied for each URL, so a handler may register or unregister others while it
        // runs; the change counts from the next URL.
        auto handlers = group().handlers.with([](const auto &list) { return list; });
        bool taken = false;
        for (auto it = handlers.rbegin(); it != handlers.rend() && !taken; ++it)
            taken = (**it)(*url);
        if (taken)
            continue;
        nav::request_route(zox_spec::route_of_url(*url));
    }
}

void drain_shared() {
    for (;;) {
        // The handler is looked up before the pop, so texts stay queued while none is registered.
        // Registering one does not deliver them; that takes another call of this function. The
        // lookup repeats for each text, so a handler registered meanwhile gets the next one.
        SharedTextHandler newest = group().shared_handlers.with(
            [](const auto &list) { return list.empty() ? SharedTextHandler() : list.back(); });
        if (!newest)
            return;
        auto text = shared().pop();
        if (!text)
            return;
        (*newest)(*text);
    }
}

std::size_t queued_urls() {
    return pending().size();
}
std::size_t queued_shared_texts() {
    return shared().size();
}

} // namespace zox_core::urls
