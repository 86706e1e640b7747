#include "zoxapp/root/start_log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace zoxapp {

void note_start_stage(const char *stage) {
    const char *path = std::getenv("ZOX_START_LOG");
    if (!path || !*path)
        return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%s %lld\n", stage,
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    // One append per stage: the lines stay whole even if a reader looks early.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (n > 0)
        (void)!::write(fd, line, static_cast<std::size_t>(n));
    ::close(fd);
}

} // namespace zoxapp
