#pragma once
// The guard of access to a file outside the application's own folders. Linux
// has no per-file access grants, so no access is ever started: the guard only
// records that, and releasing it has nothing to stop. It is kept so that
// callers hold it exactly as long as they use the file, as they must where
// access is granted per file.
namespace zox_pieces::file_access {

class Access {
public:
    Access() = default;
    Access(Access &&other) noexcept : started_(other.started_) { other.started_ = false; }
    Access &operator=(Access &&other) noexcept {
        started_ = other.started_;
        other.started_ = false;
        return *this;
    }
    Access(const Access &) = delete;
    Access &operator=(const Access &) = delete;

    // Whether starting the access was granted (so releasing must stop it).
    bool started() const { return started_; }

private:
    bool started_ = false;
};

// The guard a bounded read holds while the file is open.
using ScopedRead = Access;

} // namespace zox_pieces::file_access
