#include "zox_core/documents/documents.h"

#include "zox_core/urls/urls.h"
#include "zox_core/windows/windows.h"

#include "zox_reactive/post/posters.h"
#include "zox_reactive/scope.h"

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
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

std::vector<std::string> launch_files_in(const std::vector<std::string> &args) {
    std::vector<std::string> taken;
    auto is_link = [](const std::string &a) {
        return !a.starts_with('-') && a.find("://") != std::string::npos;
    };
    auto is_file = [](const std::string &a) {
        std::error_code ec;
        return !a.starts_with('-') && !a.empty() && std::filesystem::is_regular_file(a, ec);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--zox-open-files") {
            taken.insert(taken.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (a == "--zox-open-url") {
            if (i + 1 == args.size())
                break;
            taken.push_back(args[++i]);
        } else if (is_link(a)) {
            taken.push_back(a);
        } else if (a == "--zox-open-file") {
            if (i + 1 < args.size())
                taken.push_back(args[++i]);
        } else if (is_file(a)) {
            taken.push_back(a);
        }
    }
    return taken;
}

namespace {

// The arguments after the program name, byte for byte: the kernel keeps them
// NUL-terminated one after the other.
std::vector<std::string> own_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        args.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
    if (!args.empty())
        args.erase(args.begin());
    return args;
}

} // namespace

std::vector<std::string> take_launch_files() {
    static std::atomic<bool> taken{false};
    if (taken.exchange(true))
        return {};
    return launch_files_in(own_arguments());
}

void forward_launch_args(std::vector<std::string> args) {
    request_open_files(launch_files_in(args));
    if (std::optional<RNode> focused = windows::focused_window())
        windows::WindowHandle(*focused).focus();
    else if (std::optional<windows::WindowHandle> initial = windows::initial_window())
        initial->focus();
}

} // namespace zox_core::documents
