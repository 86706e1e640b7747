#pragma once
// The one owner of a file descriptor: move-only, closed when it goes.
#include <utility>

namespace zox_process {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd &&other) noexcept : fd_(other.release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept;
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd() { reset(); }

    // The descriptor, still owned; -1 when none.
    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }

    // Gives the descriptor up without closing it.
    int release() noexcept { return std::exchange(fd_, -1); }
    // Closes the one held, if any, and takes `fd` instead.
    void reset(int fd = -1) noexcept;
    // Closes now, for callers that must hear a late write error: 0, or the
    // errno of the failed close.
    int close() noexcept;

private:
    int fd_ = -1;
};

} // namespace zox_process
