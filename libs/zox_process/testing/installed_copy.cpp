/*
 * Copies a program into a fresh temporary prefix, runs it there with its output piped back, and
 * deletes the prefix at the end. The constructor reports failure through empty paths rather than
 * exceptions from its file operations, and run refuses to start without a copied executable.
 */
#include "zox_process/testing/installed_copy.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char **environ;

namespace zox_process::testing {

namespace fs = std::filesystem;

InstalledCopy::InstalledCopy(const fs::path &program) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "zox-installed-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards the pattern holds the name of the
    // created folder.
    if (ec || !::mkdtemp(pattern.data()))
        return;
    // Canonical, as the copy will see its own folder.
    prefix_ = fs::canonical(pattern, ec);
    if (ec) {
        fs::remove(pattern, ec);
        prefix_.clear();
        return;
    }
    fs::create_directories(prefix_ / "bin", ec);
    fs::path exe = prefix_ / "bin" / program.filename();
    // Set only after a complete copy. If copying fails the prefix stays set, so the destructor
    // still removes the folder.
    if (!ec && fs::copy_file(program, exe, ec) && !ec)
        exe_ = exe;
}

InstalledCopy::~InstalledCopy() {
    std::error_code ec;
    if (!prefix_.empty())
        fs::remove_all(prefix_, ec);
}

std::optional<std::string> InstalledCopy::run(const std::vector<std::string> &args) const {
    if (exe_.empty())
        return std::nullopt;
    int out[2];
    // Close-on-exec keeps both original pipe ends out of the child; the duplicate made on its
    // standard output does not inherit the flag and survives.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The argument vector points into these strings, so the list must be complete before the
    // pointers are taken.
    std::vector<std::string> words{exe_.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (spawned == 0) {
        char chunk[4096];
        for (;;) {
            // Returns 0 only when every write end is closed, which is why the parent closes its
            // own before reading.
            ssize_t n = ::read(out[0], chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(out[0]);
    if (spawned != 0)
        return std::nullopt;
    // Waiting comes after draining the pipe: a child with more output than the pipe holds would
    // otherwise block while the parent waits for it.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

} // namespace zox_process::testing
