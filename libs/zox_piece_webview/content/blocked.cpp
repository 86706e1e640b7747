/*
 * Turns blocked loads to and from JSON and queues them until a task takes them. Both push and
 * extend append to one SinkState, which copies of the sink share, and wake the waiting task. Its
 * next poll takes the whole backlog at once, or stores a waker when there is nothing to take.
 * After close new loads are ignored, but those already queued are still handed out before the end
 * is reported.
 */
#include "zox_piece_webview/content/blocked.h"

#include "zox_process/log/log.h"

#include <array>
#include <nlohmann/json.hpp>

namespace zox_piece_webview::content {

namespace {
// Indexed by the value of ResourceKind, so both lists must keep the same order: "web-socket"
// stands at 9, as WebSocket does.
constexpr std::array<std::string_view, 14> kNames = {
    "document", "subdocument", "script",     "stylesheet", "image",  "font",  "media",
    "xhr",      "fetch",       "web-socket", "ping",       "object", "other", "unknown"};

// All three fields must be strings and the kind a listed name. An unlisted kind refuses the load
// instead of becoming Unknown; extra keys are ignored.
std::optional<BlockedLoad> load_of(const nlohmann::json &j) {
    if (!j.is_object())
        return std::nullopt;
    const auto url = j.find("url"), page = j.find("page_url"), kind = j.find("kind");
    if (url == j.end() || !url->is_string() || page == j.end() || !page->is_string() || kind == j.end() ||
        !kind->is_string())
        return std::nullopt;
    const auto k = kind_from_name(kind->get<std::string>());
    if (!k)
        return std::nullopt;
    return BlockedLoad{url->get<std::string>(), page->get<std::string>(), *k};
}
} // namespace

std::string_view kind_name(ResourceKind kind) {
    return kNames[static_cast<std::size_t>(kind)];
}

std::optional<ResourceKind> kind_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<ResourceKind>(i);
    return std::nullopt;
}

std::string to_json(const std::vector<BlockedLoad> &loads) {
    // Fields in the order url, page_url, kind.
    std::string out = "[";
    for (const auto &l : loads) {
        if (out.size() > 1)
            out += ',';
        // The replace handler swaps invalid UTF-8 for U+FFFD, where the default one would throw
        // from dump.
        out += "{\"url\":" +
               nlohmann::json(l.url).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
               ",\"page_url\":" +
               nlohmann::json(l.page_url).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
               ",\"kind\":\"" + std::string(kind_name(l.kind)) + "\"}";
    }
    return out + "]";
}

std::optional<std::vector<BlockedLoad>> parse_blocked(std::string_view text) {
    // With exceptions off, bad text yields a discarded value, neither array nor object, so it
    // falls through to nullopt.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_array()) {
        std::vector<BlockedLoad> out;
        // One unreadable entry refuses the whole list, while "[]" gives an empty vector and not
        // nullopt.
        for (const auto &e : j) {
            auto l = load_of(e);
            if (!l)
                return std::nullopt;
            out.push_back(std::move(*l));
        }
        return out;
    }
    if (auto one = load_of(j))
        return std::vector<BlockedLoad>{std::move(*one)};
    return std::nullopt;
}

struct SinkState {
    std::mutex mutex;
    std::vector<BlockedLoad> pending;
    std::uint64_t dropped = 0;
    std::optional<zox_async::Waker> waiter;
    bool closed = false;

    // Takes the waker out and unlocks before calling it, since a wake that led straight back into
    // poll would block on the held mutex. The lock is gone on return, so callers must not touch
    // the state afterwards.
    void wake_locked(std::unique_lock<std::mutex> &lock) {
        auto w = std::move(waiter);
        waiter.reset();
        lock.unlock();
        if (w)
            w->wake();
    }
};

BlockedSink::BlockedSink() : s_(std::make_shared<SinkState>()) {}

void BlockedSink::push(BlockedLoad load) const {
    std::vector<BlockedLoad> one;
    one.push_back(std::move(load));
    extend(std::move(one));
}

void BlockedSink::extend(std::vector<BlockedLoad> loads) const {
    std::unique_lock lock(s_->mutex);
    if (s_->closed)
        return;
    for (auto &l : loads) {
        // With 1,999 loads waiting and three arriving, one is stored and two are only counted.
        if (s_->pending.size() >= kLimit)
            ++s_->dropped;
        else
            s_->pending.push_back(std::move(l));
    }
    s_->wake_locked(lock);
}

void BlockedSink::close() const {
    std::unique_lock lock(s_->mutex);
    s_->closed = true;
    s_->wake_locked(lock);
}

std::uint64_t BlockedSink::dropped() const {
    std::lock_guard lock(s_->mutex);
    return s_->dropped;
}

BlockedSink::Take BlockedSink::take_or_wait() const {
    return Take(s_);
}

zox_async::Poll<std::optional<std::vector<BlockedLoad>>> BlockedSink::Take::poll(zox_async::Context &cx) {
    // Held from the checks until the waker is stored, so a push cannot land in between and leave
    // the task asleep.
    std::lock_guard lock(s_->mutex);
    if (!s_->pending.empty()) {
        std::vector<BlockedLoad> out;
        out.swap(s_->pending);
        if (s_->dropped != 0)
            zox_process::log::debug("zox_piece_webview", "zox-piece-webview: " + std::to_string(s_->dropped) +
                                                             " blocked loads not reported (backlog full)");
        s_->dropped = 0;
        return zox_async::Poll<std::optional<std::vector<BlockedLoad>>>::ready(std::move(out));
    }
    if (s_->closed)
        return zox_async::Poll<std::optional<std::vector<BlockedLoad>>>::ready(std::nullopt);
    // There is one slot, so a later wait replaces the earlier waker.
    s_->waiter = cx.waker();
    return zox_async::Poll<std::optional<std::vector<BlockedLoad>>>::pending();
}

} // namespace zox_piece_webview::content
