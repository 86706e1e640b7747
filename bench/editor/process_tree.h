#pragma once
// What a program costs with all its helpers: the process and every descendant
// found by walking /proc (a web view's web and network processes among them).
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace editor_bench {

struct TreeUsage {
    double cpu_seconds = 0; // user and system time of the processes alive now
    double rss_mib = 0;     // resident sets added up (shared pages count in each)
    double pss_mib = 0;     // proportional sets: shared pages split among sharers
    // Anonymous memory (heaps, the scripts' objects): unlike the proportional
    // sets it does not change when other programs sharing a library come or go.
    double anonymous_mib = 0;
    int processes = 0;
};

// `root` and its descendants alive now, `root` first.
std::vector<pid_t> process_tree(pid_t root);

// Set `memory` to read the sets too, which takes longer than the times.
TreeUsage tree_usage(pid_t root, bool memory);

// Each process's proportional set in MiB by its command name (the names of
// the processes a web view starts: WebKitWebProces, WebKitNetworkPr, ...),
// those of one name added up.
std::map<std::string, double> pss_by_name(pid_t root);

// Waits until the tree has used less than `share` of one core over a second
// (a blinking caret costs a few per cent; a program still at work far more),
// or `limit_seconds` have passed; whether it settled.
bool wait_until_settled(pid_t root, double limit_seconds, double share = 0.08);

} // namespace editor_bench
