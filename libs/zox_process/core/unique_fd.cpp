#include "zox_process/core/unique_fd.h"

#include <cerrno>
#include <unistd.h>

namespace zox_process {

UniqueFd &UniqueFd::operator=(UniqueFd &&other) noexcept {
    if (this != &other)
        reset(other.release());
    return *this;
}

void UniqueFd::reset(int fd) noexcept {
    if (fd_ >= 0 && fd_ != fd)
        ::close(fd_);
    fd_ = fd;
}

int UniqueFd::close() noexcept {
    int fd = release();
    // Linux frees the descriptor even when close is interrupted, so EINTR is
    // no failure and a retry could close a descriptor another thread just got.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

} // namespace zox_process
