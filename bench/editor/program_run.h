#pragma once
// A program started as a user would start it, but each run with homes of its
// own: fresh HOME and XDG folders, no session bus (so it is its own first
// instance), the Cairo renderer, and a session of its own so that the end of
// the run takes all its helpers with it.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace editor_bench {

class ProgramRun {
public:
    using Clock = std::chrono::steady_clock;

    // Starts `argv` with scratch folders under `scratch`; with `start_log`
    // the program is asked to note its start-up stages. Nothing when the
    // spawn failed, with its error number in `error`.
    static std::unique_ptr<ProgramRun> start(const std::vector<std::string> &argv,
                                             const std::filesystem::path &scratch, bool start_log,
                                             int &error);
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;
    // Kills the whole tree, waits for it and removes the scratch folders.
    ~ProgramRun();

    pid_t pid() const { return pid_; }
    // Just before the spawn.
    Clock::time_point started() const { return started_; }
    // The stages the program noted so far, in seconds from the spawn.
    std::map<std::string, double> start_stages() const;
    // The end of the program's own output, for a failure's message.
    std::string log_tail() const;

private:
    ProgramRun() = default;

    pid_t pid_ = 0;
    Clock::time_point started_;
    std::filesystem::path folder_;
};

} // namespace editor_bench
