/*
 * Registers handlers per phase in thread state and runs them when a phase is dispatched, while the
 * launch record and exit flags are shared by the whole process. A dispatch passes the phase to the
 * frame code first, then runs a copy of the handler list in one batch that contains exceptions.
 * Termination and exit add their own work around that, and exit passes a flag that lets it through
 * once until a reset. Launch facts noted early are read back at exit to build the logged summary.
 */
#include "zox_core/lifecycle/lifecycle.h"

#include "zox_core/frame/frame.h"
#include "zox_core/present/task.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/windows/windows.h"

#include "zox_spec/services/environment/environment.h"

#include "zox_reactive/batch.h"

#include "zox_process/log/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zox_core::lifecycle {

using zox_spec::Lifecycle;
namespace log = zox_process::log;

namespace {

constexpr const char *kTarget = "zox_core::lifecycle";

struct LaunchRecord {
    std::optional<std::string> name;
    std::optional<std::string> version;
    std::chrono::steady_clock::time_point at;
};

// State for the whole process rather than one thread: the flags are atomic, and the launch record
// is touched only under its mutex.
struct Process {
    std::atomic<bool> exited{false};
    std::atomic<bool> hooked{false};
    std::mutex launch_mutex;
    std::optional<LaunchRecord> launch;
};

Process &process() {
    static Process p;
    return p;
}

// Dereferences thread storage, so code that may run after that storage is gone has to check first.
State &state() {
    return *tls().lifecycle;
}

// The answer used while there is no tree to ask: every phase except these three.
bool default_supported(Lifecycle phase) {
    return phase != Lifecycle::WillEnterForeground && phase != Lifecycle::DidEnterBackground &&
           phase != Lifecycle::DidReceiveMemoryWarning;
}

std::string phase_name(Lifecycle phase) {
    return std::string(zox_spec::lifecycle_name(phase));
}

void exit_at_process_exit() {
    try {
        dispatch_lifecycle(Lifecycle::DidExit);
    } catch (...) {
        // Nothing may leave an exit hook.
    }
}

ExitFacts gather_facts() {
    ExitFacts facts;
    {
        // The lock covers just the copy from the record; memory is read and the profile finished
        // after it is released.
        std::lock_guard lock(process().launch_mutex);
        if (const auto &record = process().launch) {
            facts.name = record->name;
            facts.version = record->version;
            facts.uptime_secs = std::uint64_t(std::chrono::duration_cast<std::chrono::seconds>(
                                                  std::chrono::steady_clock::now() - record->at)
                                                  .count());
        }
    }
    if (!facts.version || facts.version->empty()) {
        // An empty version text in the record means no version, without asking the environment.
        bool recorded = facts.version.has_value();
        facts.version.reset();
        if (!recorded)
            if (std::optional<std::string> env = zox_spec::env_text("ZOX_APP_VERSION"); env && !env->empty())
                facts.version = env;
    }
    // Read once and handed to the profile, so the summary and the profile's finish work from the
    // same figure.
    facts.memory = resident_memory();
    facts.profile = memory_profile::finish(facts.memory);
    return facts;
}

} // namespace

void on_lifecycle(Lifecycle phase, std::function<void()> handler) {
    // Shared ownership lets a dispatch copy the list cheaply and keeps a handler alive while it
    // runs, even if the registrations are reset meanwhile.
    auto shared = std::make_shared<const std::function<void()>>(std::move(handler));
    state().handlers.with_mut([&](auto &handlers) { handlers[phase].push_back(std::move(shared)); });
}

void note_launch(std::optional<std::string> name, std::optional<std::string> version) {
    // Profiling starts only when the variable is exactly 1; any other text leaves it off.
    if (zox_spec::env_text("ZOX_MEMORY_PROFILE") == std::optional<std::string>("1"))
        memory_profile::start();
    std::lock_guard lock(process().launch_mutex);
    // A later call replaces the record, and the uptime then counts from that call.
    process().launch = LaunchRecord{std::move(name), std::move(version), std::chrono::steady_clock::now()};
}

void dispatch_lifecycle(Lifecycle phase) {
    if (phase == Lifecycle::WillTerminate) {
        // Frames are saved and tasks stopped before the handlers run, so handlers find the tasks
        // already shut down.
        windows::save_remembered_frames();
        present::shutdown_tasks();
        dispatch_handlers(phase);
        return;
    }
    if (phase != Lifecycle::DidExit) {
        dispatch_handlers(phase);
        return;
    }
    // The exchange sets the flag and tests it in one step, so the run loop and the exit hook can
    // both dispatch this phase and only the first gets past. It is set before the handlers run, so
    // a handler that dispatches the phase again returns here.
    if (process().exited.exchange(true))
        return;
    // The exit hook may run after this thread's storage is gone.
    if (!tls_gone()) {
        present::shutdown_tasks();
        dispatch_handlers(phase);
    }
    // Reached even when thread storage is gone: the handlers are then skipped but the summary is
    // still logged. The facts are gathered only if the line will be written.
    if (!log::enabled(log::Level::Info))
        return;
    log::info(kTarget, exit_summary(gather_facts()));
}

void dispatch_handlers(Lifecycle phase) {
    frame::lifecycle(phase);
    // Works on a copy, so a handler may register others during the run; those wait for the next
    // dispatch of the phase.
    std::vector<Handler> handlers = state().handlers.with([&](const auto &all) {
        auto found = all.find(phase);
        return found == all.end() ? std::vector<Handler>{} : found->second;
    });
    if (handlers.empty())
        return;
    bool panicked = false;
    zox_reactive::batch([&] {
        for (const Handler &handler : handlers) {
            // Caught per handler, so one failure does not keep the later handlers from running.
            try {
                (*handler)();
            } catch (...) {
                panicked = true;
                log::warn(kTarget, "an on_lifecycle(" + phase_name(phase) +
                                       ") handler panicked and was contained — the app continues.");
                notify_contained_panic();
            }
        }
    });
    // Recovery waits until the batch has closed and runs once, however many handlers failed.
    if (panicked)
        zox_reactive::recover_from_panic();
}

bool lifecycle_supported(Lifecycle phase) {
    if (!has_tree())
        return default_supported(phase);
    return with_tree([&](TreeOps &tree) { return tree.supports_lifecycle(phase); });
}

void warn_if_unsupported(Lifecycle phase) {
    if (lifecycle_supported(phase))
        return;
    // The insert reports whether the phase was new, which limits the warning to one per phase
    // until a reset clears the set.
    bool fresh = state().warned.with_mut([&](auto &warned) { return warned.insert(phase).second; });
    if (!fresh || !log::enabled(log::Level::Warn))
        return;
    std::string name = phase_name(phase);
    log::warn(kTarget, "an on_lifecycle(Lifecycle::" + name +
                           ") handler is registered, but this backend never "
                           "delivers " +
                           name +
                           ", so it will not run. Guard the registration with "
                           "zox::lifecycle_supported(Lifecycle::" +
                           name + ") or with a compile-time requirement check.");
}

void warn_unsupported_registrations() {
    // Copies the phases out first, so the handler map is not in use while the tree is asked and
    // warnings are logged.
    std::vector<Lifecycle> phases = state().handlers.with([](const auto &all) {
        std::vector<Lifecycle> out;
        for (const auto &[phase, list] : all)
            out.push_back(phase);
        return out;
    });
    for (Lifecycle phase : phases)
        warn_if_unsupported(phase);
}

void reset_handlers() {
    if (tls_gone())
        return;
    std::unordered_map<Lifecycle, std::vector<Handler>> dropped;
    // Swapped out rather than cleared in place: the old handlers are destroyed when the function
    // returns, so destructors of captured objects run outside the access to the map.
    state().handlers.with_mut([&](auto &handlers) { dropped.swap(handlers); });
    state().warned.with_mut([](auto &warned) { warned.clear(); });
    process().exited.store(false);
    present::resume_tasks_after_remount();
}

std::optional<std::uint64_t> resident_memory() {
    return memory_profile::footprint();
}

void deliver_exit_at_process_exit() {
    // Touching the process state before registering the hook matters. It is constructed first and
    // therefore destroyed after the hook has run, so the hook can still use its flag, mutex and
    // launch record.
    process().hooked.store(true);
    std::atexit(exit_at_process_exit);
}

bool exit_hook_registered() {
    return process().hooked.load();
}

bool exited() {
    return process().exited.load();
}

std::string format_uptime(std::optional<std::uint64_t> seconds) {
    if (!seconds)
        return "an unknown time";
    char buffer[64];
    // Hours are not wrapped into days and may exceed two digits: 363661 seconds give 101:01:01.
    std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu", (unsigned long long)(*seconds / 3600),
                  (unsigned long long)(*seconds / 60 % 60), (unsigned long long)(*seconds % 60));
    return buffer;
}

std::string format_megabytes(std::optional<std::uint64_t> bytes) {
    return memory_profile::megabytes(bytes);
}

std::string exit_summary(const ExitFacts &facts) {
    // An empty name counts as none. For a name of Demo, version 1.2, 65 seconds and no memory
    // figure the line reads: Clean exit for Demo v1.2 (release) after 00:01:05. Memory usage:
    // unknown.
    std::string name = facts.name && !facts.name->empty() ? *facts.name : "the app";
    std::string version = facts.version ? " v" + *facts.version : "";
    std::string memory = facts.memory ? format_megabytes(facts.memory) + " MB" : "unknown";
    std::string line = "Clean exit for " + name + version + " (release) after " +
                       format_uptime(facts.uptime_secs) + ". Memory usage: " + memory;
    if (facts.profile)
        line += ". " + memory_profile::report(*facts.profile);
    return line;
}

void record_final_sample(memory_profile::Stats &stats, std::optional<std::uint64_t> reading) {
    memory_profile::record_final(stats, reading);
}

} // namespace zox_core::lifecycle
