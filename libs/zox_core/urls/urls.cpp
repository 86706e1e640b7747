#include "zox_core/urls/urls.h"

#include "zox_core/nav/nav.h"

#include "zox_spec/services/environment/environment.h"

#include "zox_reactive/post/posters.h"

#include "zox_process/routes/routes.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

namespace zox_core::urls {

Group &group() {
    auto &g = tls().urls;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

namespace {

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
    if (zox_reactive::has_main_poster())
        zox_reactive::on_main([] { drain(); });
}

void request_shared_text(std::string_view text) {
    shared().push(text);
    if (zox_reactive::has_main_poster())
        zox_reactive::on_main([] { drain_shared(); });
}

void register_url_handler(UrlHandler handler) {
    group().handlers.with_mut([&](auto &list) { list.push_back(std::move(handler)); });
}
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
        auto handlers = group().handlers.with([](const auto &list) { return list; });
        bool taken = false;
        for (auto it = handlers.rbegin(); it != handlers.rend() && !taken; ++it)
            taken = (**it)(*url);
        if (taken)
            continue;
        std::string route = zox_spec::route_of_url(*url);
        nav::install_route_notifier();
        zox_process::routes::request(route);
    }
}

void drain_shared() {
    for (;;) {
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
