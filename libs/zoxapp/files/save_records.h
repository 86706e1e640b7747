#pragma once
// The temporaries this editor's saves make, each named by a record in the
// editor's data folder before it exists. The writer holds an flock on its
// record from before the temporary is made until the temporary is gone, so
// an unheld record is what a killed save left. A record names the
// temporary's path and its device and inode: nothing else is ever removed.
//
// Two kinds: the temporary a rename road moves over its target (a leftover
// is removed at the next save into its folder), and the copy of an in-place
// write (only looked at by the next start: if it holds a text its target
// does not, the copy is the user's and is handed over to be opened).
#include "zox_process/core/unique_fd.h"

#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace zoxapp::files {

class SaveRecords {
public:
    // No folder: temporaries are made without records, nothing is swept.
    SaveRecords() = default;
    explicit SaveRecords(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path &folder() const { return folder_; }

    // One save's record, locked while it lives and removed when it goes.
    class Held {
    public:
        Held() = default;
        Held(std::filesystem::path path, zox_process::UniqueFd fd)
            : path_(std::move(path)), fd_(std::move(fd)) {}
        Held(Held &&) = default;
        Held &operator=(Held &&) = default;
        ~Held() { drop(); }
        explicit operator bool() const { return bool(fd_); }

        // What the record says from now on; `made` once the temporary exists.
        // A complete copy is synced: it is what a crash leaves the user.
        void note(const std::filesystem::path &temporary, const std::filesystem::path &target,
                  const struct stat *made, bool copy, bool complete);
        // The record outlives this save, for the next start.
        void keep();
        void drop();

    private:
        std::filesystem::path path_;
        zox_process::UniqueFd fd_;
    };

    // A new record, already locked; empty (and logged) when none can be made.
    Held hold() const;

    // Removes what killed saves left in the open folder `dir`: recorded,
    // unheld, still the recorded file. Copies of in-place writes are left.
    void sweep(int dir) const;

    // At start: the copies killed in-place writes left holding a text their
    // target lacks (their records are dropped: they are the user's files now).
    // Copies their target already matches, and unfinished ones, are removed.
    std::vector<std::filesystem::path> recover() const;

private:
    std::filesystem::path folder_;
};

// Records beside the user defaults file, or none when defaults are in memory.
SaveRecords app_save_records();

} // namespace zoxapp::files
