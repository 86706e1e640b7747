/*
 * Walks /proc to find a process and its descendants, then adds up CPU time and memory over them.
 * The walk in process_tree is the base of the other public functions, which take a new snapshot
 * each time and then read the per-process files. Processes may end between the walk and those
 * reads, so an unreadable one is skipped or adds zero instead of failing the call.
 */
#include "process_tree.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace editor_bench {

namespace {

// The fields of /proc/<pid>/stat after the command name, which may itself
// hold spaces and parentheses.
std::vector<std::string> stat_fields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last ')' ends the name: "7 (a) b) S 1 7" yields S, 1, 7. A process already gone reads as
    // empty text and gives no fields, which callers check by size.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream rest(text.substr(close + 1));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;)
        fields.push_back(f);
    return fields; // [0] is the state, [1] the parent, [11] utime, [12] stime
}

// A "Name:   1234 kB" line of a /proc file, in KiB.
double kib_of(const std::string &path, const std::string &name) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name, 0) == 0)
            return std::atof(line.c_str() + name.size());
    // Reached both when the file can't be opened and when no line has the name.
    return 0;
}

} // namespace

std::vector<pid_t> process_tree(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    if (DIR *proc = ::opendir("/proc")) {
        while (dirent *entry = ::readdir(proc)) {
            // Names that are not numbers, such as "self", turn into 0 and are passed over.
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0)
                continue;
            const auto fields = stat_fields(pid);
            if (fields.size() > 1)
                children.emplace(static_cast<pid_t>(std::atoi(fields[1].c_str())), pid);
        }
        ::closedir(proc);
    }
    // The list doubles as the queue of a breadth-first walk; it is indexed because push_back may
    // move its elements.
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [from, to] = children.equal_range(tree[i]);
        for (auto it = from; it != to; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

TreeUsage tree_usage(pid_t root, bool memory) {
    static const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    TreeUsage usage;
    for (pid_t pid : process_tree(root)) {
        const auto fields = stat_fields(pid);
        if (fields.size() < 13)
            continue;
        ++usage.processes;
        // At 100 ticks a second, a utime of 150 and an stime of 50 add 2 seconds.
        usage.cpu_seconds += (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / ticks;
        if (memory) {
            const std::string base = "/proc/" + std::to_string(pid);
            usage.rss_mib += kib_of(base + "/status", "VmRSS:") / 1024;
            usage.pss_mib += kib_of(base + "/smaps_rollup", "Pss:") / 1024;
            usage.anonymous_mib += kib_of(base + "/smaps_rollup", "Anonymous:") / 1024;
        }
    }
    return usage;
}

std::map<std::string, double> pss_by_name(pid_t root) {
    std::map<std::string, double> by_name;
    for (pid_t pid : process_tree(root)) {
        const std::string base = "/proc/" + std::to_string(pid);
        std::ifstream in(base + "/comm");
        std::string name;
        if (!std::getline(in, name))
            continue;
        by_name[name] += kib_of(base + "/smaps_rollup", "Pss:") / 1024;
    }
    return by_name;
}

bool wait_until_settled(pid_t root, double limit_seconds, double share) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double>(limit_seconds);
    constexpr auto kStep = std::chrono::milliseconds(250);
    std::deque<double> last; // the last second's samples
    while (Clock::now() < until) {
        last.push_back(tree_usage(root, false).cpu_seconds);
        // Five samples span four steps of 250 ms, so first and last are about a second apart and
        // their difference compares directly with `share`: 3.00 to 3.05 uses 0.05, under 0.08. A
        // limit of one second or less therefore ends in false.
        if (last.size() > 5)
            last.pop_front();
        // A helper that ended takes its time along: that second proves nothing.
        if (const double used = last.back() - last.front(); last.size() == 5 && used >= 0 && used < share)
            return true;
        std::this_thread::sleep_for(kStep);
    }
    return false;
}

} // namespace editor_bench
