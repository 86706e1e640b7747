/*
 * Sorts files and links to open out of command lines and requests, and hands the files to a
 * registered handler. request_open_files sends non-file URLs to the URL queue and puts the rest,
 * as one batch, in a process-wide queue guarded by a mutex. drain_open_files takes batches from it
 * in arrival order, but only while the calling thread's slot holds a handler; queuing and
 * registering both post a drain to the main thread when a poster exists. Launch arguments go
 * through scan_launch_args and are then normalised against a working folder.
 */
#include "zox_core/documents/documents.h"

#include "zox_core/urls/urls.h"
#include "zox_core/windows/windows.h"

#include "zox_reactive/post/posters.h"
#include "zox_reactive/scope.h"

#include "zox_process/text/percent.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>

#include <sys/stat.h>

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
    // Allocated once and not destroyed, so a thread that queues files while the process exits
    // still finds a live mutex.
    static BatchQueue *q = new BatchQueue();
    return *q;
}

bool scheme_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

} // namespace

bool is_url(const std::string &entry) {
    // The first colon must sit at index 2 or later: "ab:x" is a URL, but "a:x" is not, nor is
    // "/a:b", because a slash is not a scheme character.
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
    // The old handler is moved out and released after the borrow ends, since destroying its
    // captures may run code that comes back to this slot.
    group().handler.with_mut([&](OpenFilesHandler &slot) { previous = std::exchange(slot, shared); });
    previous.reset();
    auto scope = zox_reactive::Scope::current();
    if (scope.is_alive()) {
        // A weak pointer lets the cleanup recognise its own handler without keeping it alive. If A
        // was registered and then replaced by B, the disposal of A's scope finds B in the slot and
        // leaves it there.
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
        // Fetched afresh on each turn: the local pointer keeps a handler alive if it replaces
        // itself while running, and the next batch goes to the replacement. Without a handler
        // nothing is popped, so the batches stay queued.
        OpenFilesHandler handler = group().handler.with([](const OpenFilesHandler &slot) { return slot; });
        if (!handler)
            return;
        std::optional<std::vector<std::string>> batch;
        {
            std::lock_guard lock(queue().mutex);
            if (queue().batches.empty())
                return;
            // Popped under the lock but handled after it, so the handler can call
            // request_open_files without deadlocking.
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

namespace {

// One argument of a command line as the launch scan sees it.
struct Scanned {
    std::string text;
    bool taken = false; // the launch-file filter keeps it
    bool path = false;  // named as a path, whatever its text looks like
};

// Walks the arguments once; the order of the tests decides. launch_files_in keeps only entries
// marked taken, while launch_entries_in uses them all and reads path to choose between normal_path
// and normal_location.
std::vector<Scanned> scan_launch_args(const std::vector<std::string> &args) {
    std::vector<Scanned> out;
    auto is_link = [](const std::string &a) {
        return !a.starts_with('-') && a.find("://") != std::string::npos;
    };
    auto is_file = [](const std::string &a) {
        // With an error_code, a name that cannot be examined counts as no file instead of
        // throwing.
        std::error_code ec;
        return !a.starts_with('-') && !a.empty() && std::filesystem::is_regular_file(a, ec);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--zox-open-files") {
            // Everything after this flag is taken as it stands, even an argument starting with
            // "-", and the scan ends.
            for (std::size_t j = i + 1; j < args.size(); ++j)
                out.push_back({args[j], true, false});
            break;
        }
        if (a == "--zox-open-url") {
            if (i + 1 == args.size())
                break;
            out.push_back({args[++i], true, false});
        } else if (is_link(a)) {
            out.push_back({a, true, false});
        } else if (a == "--zox-open-file") {
            if (i + 1 < args.size())
                out.push_back({args[++i], true, false});
        } else if (is_file(a)) {
            out.push_back({a, true, true});
        } else if (!a.starts_with('-') && !a.empty()) {
            out.push_back({a, false, true});
        }
    }
    return out;
}

bool starts_with_file_scheme(const std::string &entry) {
    static constexpr std::string_view kScheme = "file:";
    if (entry.size() < kScheme.size())
        return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(entry[i])) != kScheme[i])
            return false;
    return true;
}

// The decoded path of a file URL, or nothing when it does not name a local path cleanly.
std::optional<std::string> file_url_path(const std::string &entry) {
    std::string_view rest = std::string_view(entry).substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost")
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/') || rest.find_first_of("?#") != std::string_view::npos)
        return std::nullopt;
    return zox_process::text::percent_decoded(rest, false);
}

} // namespace

std::vector<std::string> launch_files_in(const std::vector<std::string> &args) {
    std::vector<std::string> taken;
    for (Scanned &a : scan_launch_args(args))
        if (a.taken)
            taken.push_back(std::move(a.text));
    return taken;
}

std::string normal_path(const std::string &entry, const std::string &cwd) {
    if (!entry.starts_with('/') && cwd.empty())
        return entry;
    // The views in steps point into this string, so it must outlive them.
    const std::string joined = entry.starts_with('/') ? entry : cwd + "/" + entry;
    // Counts the leading slashes: "//a" gives 2 and keeps "//", while "///a" gives 3 and gets a
    // single "/".
    std::size_t at = joined.find_first_not_of('/');
    if (at == std::string::npos)
        at = joined.size();
    // POSIX gives exactly two leading slashes a meaning of their own.
    const std::string root = at == 2 ? "//" : "/";
    std::vector<std::string_view> steps;
    std::string_view rest = std::string_view(joined).substr(at);
    // With cwd "/home/u", the entry "../b/./c/" is joined to "/home/u/../b/./c/"; ".." removes
    // "u", "." is skipped, nothing follows the last slash, and the result is "/home/b/c".
    while (!rest.empty()) {
        std::size_t cut = rest.find('/');
        std::string_view step = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (step.empty() || step == ".")
            continue;
        if (step == "..") {
            // At the root there is nothing to take off, so "/../a" becomes "/a".
            if (!steps.empty())
                steps.pop_back();
            continue;
        }
        steps.push_back(step);
    }
    std::string out = root;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            out += '/';
        out += steps[i];
    }
    return out;
}

std::string normal_location(const std::string &entry, const std::string &cwd) {
    if (entry.empty())
        return entry;
    // Tested before is_url, which also accepts "file:" and would return the URL untouched.
    if (starts_with_file_scheme(entry)) {
        std::optional<std::string> path = file_url_path(entry);
        return path ? normal_path(*path, cwd) : entry;
    }
    if (is_url(entry) || entry.find("://") != std::string::npos)
        return entry;
    return normal_path(entry, cwd);
}

std::string working_folder() {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::current_path(ec);
    if (ec)
        return {};
    // The shell's name for the folder keeps the symlinks the user went through, as GIO does.
    if (const char *pwd = std::getenv("PWD"); pwd && pwd[0] == '/') {
        // PWD is only an environment string and may name another folder by now; matching device
        // and inode numbers show that it is the same one.
        struct stat named = {}, here = {};
        if (::stat(pwd, &named) == 0 && ::stat(".", &here) == 0 && named.st_dev == here.st_dev &&
            named.st_ino == here.st_ino)
            return pwd;
    }
    return real.string();
}

std::vector<std::string> launch_entries_in(const std::vector<std::string> &args, const std::string &cwd) {
    std::vector<std::string> entries;
    // An existing file "ab:c" has path set and becomes "/home/u/ab:c" under cwd "/home/u";
    // normal_location would take it for a URL and leave it relative.
    for (const Scanned &a : scan_launch_args(args))
        entries.push_back(a.path ? normal_path(a.text, cwd) : normal_location(a.text, cwd));
    return entries;
}

namespace {

// The arguments after the program name, byte for byte: the kernel keeps them
// NUL-terminated one after the other.
std::vector<std::string> own_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    // Each NUL ends an argument, so "app", "" and "x" are read as three entries with the empty one
    // kept. If the file cannot be read, bytes is empty and so is the result.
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
    // The exchange is atomic, so of several threads calling at once just one gets the entries.
    if (taken.exchange(true))
        return {};
    return launch_entries_in(own_arguments(), working_folder());
}

std::vector<std::string> hand_off_args(std::vector<std::string> entries) {
    // With the flag in front, scan_launch_args on the receiving side takes each entry, including
    // one that starts with "-".
    entries.insert(entries.begin(), "--zox-open-files");
    return entries;
}

void forward_launch_args(std::vector<std::string> args, const std::string &cwd) {
    request_open_files(launch_entries_in(args, cwd));
    if (std::optional<RNode> focused = windows::focused_window())
        windows::WindowHandle(*focused).focus();
    else if (std::optional<windows::WindowHandle> initial = windows::initial_window())
        initial->focus();
}

} // namespace zox_core::documents
