#include "zox_core/documents/documents.h"

#include "zox_core/urls/urls.h"

#include "zox_reactive/post/posters.h"
#include "zox_reactive/scope.h"

#include <deque>
#include <mutex>
#include <optional>

namespace zox_core::documents {

Group &group() {
    auto &g = tls().documents;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

namespace {

struct BatchQueue {
    std::mutex mutex;
    std::deque<std::vector<std::string>> batches;
};

BatchQueue &queue() {
    static BatchQueue *q = new BatchQueue();
    return *q;
}

bool scheme_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

} // namespace

bool is_url(const std::string &entry) {
    std::size_t colon = entry.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (!scheme_char(entry[i]))
            return false;
    return true;
}

void request_open_files(std::vector<std::string> paths) {
    std::vector<std::string> batch;
    for (std::string &entry : paths) {
        if (entry.empty())
            continue;
        if (is_url(entry) && entry.rfind("file:", 0) != 0 && entry.front() != '/') {
            urls::request_open_url(entry);
            continue;
        }
        batch.push_back(std::move(entry));
    }
    if (batch.empty())
        return;
    {
        std::lock_guard lock(queue().mutex);
        queue().batches.push_back(std::move(batch));
    }
    if (zox_reactive::has_main_poster())
        zox_reactive::on_main([] { drain_open_files(); });
}

void on_open_files(std::function<void(const std::vector<std::string> &)> handler) {
    auto shared =
        std::make_shared<const std::function<void(const std::vector<std::string> &)>>(std::move(handler));
    OpenFilesHandler previous;
    group().handler.with_mut([&](OpenFilesHandler &slot) { previous = std::exchange(slot, shared); });
    previous.reset();
    auto scope = zox_reactive::Scope::current();
    if (scope.is_alive()) {
        std::weak_ptr<const std::function<void(const std::vector<std::string> &)>> mine = shared;
        scope.on_cleanup([mine] {
            if (tls_gone())
                return;
            OpenFilesHandler dropped;
            group().handler.with_mut([&](OpenFilesHandler &slot) {
                if (slot && slot == mine.lock())
                    dropped = std::exchange(slot, nullptr);
            });
        });
    }
    if (zox_reactive::has_main_poster())
        zox_reactive::on_main([] { drain_open_files(); });
}

void drain_open_files() {
    for (;;) {
        OpenFilesHandler handler = group().handler.with([](const OpenFilesHandler &slot) { return slot; });
        if (!handler)
            return;
        std::optional<std::vector<std::string>> batch;
        {
            std::lock_guard lock(queue().mutex);
            if (queue().batches.empty())
                return;
            batch = std::move(queue().batches.front());
            queue().batches.pop_front();
        }
        (*handler)(*batch);
    }
}

std::size_t queued_batches() {
    std::lock_guard lock(queue().mutex);
    return queue().batches.size();
}

std::vector<std::string> take_launch_files() {
    // Nothing is read from the command line yet.
    return {};
}

} // namespace zox_core::documents
