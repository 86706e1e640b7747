/*
 * Starts a program in a numbered scratch folder with a rebuilt environment, and owns both the
 * process and the folder until the object is destroyed. The child writes its output, and on
 * request its stage log, into that folder, where start_stages and log_tail read them while the
 * object lives. Destruction ends the processes first and removes the folder last.
 */
#include "program_run.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "process_tree.h"

extern char **environ;

namespace editor_bench {

namespace fs = std::filesystem;

namespace {

// Variables a run sets itself; the rest of the benchmark's environment
// (DISPLAY, the asset root, the locale) passes through.
bool replaced(const std::string &entry) {
    // Each name keeps its '=' so that the prefix test matches the whole variable name: "HOME="
    // leaves "HOMEPAGE=x" alone. An entry dropped here reaches the child only if start adds it
    // again, as with ZOX_START_LOG when `start_log` is set.
    static const char *names[] = {
        "HOME=",           "XDG_CONFIG_HOME=",   "XDG_DATA_HOME=",  "XDG_CACHE_HOME=",
        "XDG_STATE_HOME=", "XDG_RUNTIME_DIR=",   "ZOX_DATA_DIR=",   "DBUS_SESSION_BUS_ADDRESS=",
        "GSK_RENDERER=",   "GSETTINGS_BACKEND=", "GTK_A11Y=",       "NO_AT_BRIDGE=",
        "ZOX_START_LOG=",  "ZOXSCRIPT_PORT=",    "ZOXSCRIPT_TOKEN="};
    for (const char *name : names)
        if (entry.rfind(name, 0) == 0)
            return true;
    return false;
}

} // namespace

std::unique_ptr<ProgramRun> ProgramRun::start(const std::vector<std::string> &argv, const fs::path &scratch,
                                              bool start_log, int &error) {
    static int runs = 0;
    // The constructor is private, which rules out make_unique. From here on, leaving early also
    // removes the folder through the destructor.
    std::unique_ptr<ProgramRun> run(new ProgramRun);
    run->folder_ = scratch / ("run-" + std::to_string(++runs));
    const fs::path &f = run->folder_;
    for (const char *sub : {"home", "config", "data", "cache", "state", "runtime", "zox"})
        fs::create_directories(f / sub);
    fs::permissions(f / "runtime", fs::perms::owner_all, fs::perm_options::replace);

    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (!replaced(*e))
            env.emplace_back(*e);
    env.push_back("HOME=" + (f / "home").string());
    env.push_back("XDG_CONFIG_HOME=" + (f / "config").string());
    env.push_back("XDG_DATA_HOME=" + (f / "data").string());
    env.push_back("XDG_CACHE_HOME=" + (f / "cache").string());
    env.push_back("XDG_STATE_HOME=" + (f / "state").string());
    env.push_back("XDG_RUNTIME_DIR=" + (f / "runtime").string());
    env.push_back("ZOX_DATA_DIR=" + (f / "zox").string());
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (f / "no-bus").string());
    env.push_back("GSK_RENDERER=cairo");
    env.push_back("GSETTINGS_BACKEND=memory");
    env.push_back("GTK_A11Y=none");
    env.push_back("NO_AT_BRIDGE=1");
    if (start_log)
        env.push_back("ZOX_START_LOG=" + (f / "start.log").string());
    // These arrays point into the strings of `env` and `argv_copy`, so neither may change or go
    // away before posix_spawn returns. Both end in a null pointer, as exec expects.
    std::vector<char *> envp, args;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_copy = argv;
    for (auto &a : argv_copy)
        args.push_back(a.data());
    args.push_back(nullptr);

    const std::string log = (f / "output.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order added: output is opened first, then errors join it, sharing one
    // file offset so neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // As leader of a new session the child also leads a process group numbered by its own pid,
    // which lets the destructor signal the group as -pid_.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    run->started_ = Clock::now();
    // No PATH search is done, so `argv` must hold at least one element and the first must be a
    // path. The error comes back as the result, not in errno.
    const int failed = posix_spawn(&run->pid_, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        error = failed;
        // The pid is unspecified after a failed spawn; zero makes the destructor skip the killing
        // and only remove the folder.
        run->pid_ = 0;
        return nullptr;
    }
    return run;
}

// The tree is listed in full before the first kill, since descendants get a new parent once theirs
// ends and could no longer be found from pid_. The wait for the group to empty is capped at 500
// steps of 10 ms, about 5 seconds.
ProgramRun::~ProgramRun() {
    if (pid_ > 0) {
        // Helpers may have left the session (a sandbox starts one of its
        // own): each descendant is ended by its id, then the session.
        for (pid_t pid : process_tree(pid_))
            ::kill(pid, SIGKILL);
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // The helpers' ends, so that no one writes to the folders being removed.
        for (int i = 0; i < 500 && ::kill(-pid_, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

std::map<std::string, double> ProgramRun::start_stages() const {
    std::map<std::string, double> stages;
    std::ifstream in(folder_ / "start.log");
    // A stage noted at 12.5 s on the clock, with the spawn at 12.3 s, comes out as 0.2. For a
    // repeated stage the first time is kept.
    const auto origin = std::chrono::duration<double>(started_.time_since_epoch()).count();
    std::string stage;
    long long nanoseconds = 0;
    // steady_clock is CLOCK_MONOTONIC, the clock the program notes its stages by.
    while (in >> stage >> nanoseconds)
        if (!stages.count(stage))
            stages[stage] = double(nanoseconds) / 1e9 - origin;
    return stages;
}

std::string ProgramRun::log_tail() const {
    std::ifstream in(folder_ / "output.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 600 ? text.substr(text.size() - 600) : text;
}

} // namespace editor_bench
