#include "zox_script/memory/memory_watch.h"

#include "zox_script/memory/memory.h"

#include "zox_script_protocol/reply/reply.h"

#include "zox_process/core/panic.h"

#include <cerrno>
#include <chrono>

#include <sys/socket.h>

namespace zox_script {

bool ConnectionWriter::write_line(std::string_view line) {
    std::lock_guard lock(mutex_);
    while (!line.empty()) {
        // Linux has no per-socket no-SIGPIPE: every send says so.
        ssize_t n = ::send(fd_, line.data(), line.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        line.remove_prefix(std::size_t(n));
    }
    return true;
}

namespace memory_watch {

bool valid_interval(std::uint64_t ms) {
    return ms == 0 || (ms >= 100 && ms <= 60'000);
}

bool write_sample(ConnectionWriter &writer) {
    zox_script_protocol::Reply reply;
    reply.ok = true;
    reply.memory_sample = memory::reading();
    std::string line;
    line.reserve(128);
    line = reply.to_line();
    line += '\n';
    return writer.write_line(line);
}

std::unique_ptr<Watch> Watch::start(std::shared_ptr<ConnectionWriter> writer, std::uint64_t interval_ms) {
    std::unique_ptr<Watch> watch(new Watch());
    watch->stop_ = std::make_shared<Stop>();
    write_sample(*writer);
    try {
        watch->thread_ = std::thread([stop = watch->stop_, writer = std::move(writer), interval_ms] {
            for (;;) {
                bool stopped;
                {
                    std::unique_lock lock(stop->mutex);
                    stopped = stop->cv.wait_for(lock, std::chrono::milliseconds(interval_ms),
                                                [&] { return stop->stop; });
                }
                if (!write_sample(*writer) || stopped)
                    return;
            }
        });
    } catch (const std::system_error &) {
        zox_process::panic("failed to spawn thread");
    }
    return watch;
}

Watch::~Watch() {
    {
        std::lock_guard lock(stop_->mutex);
        stop_->stop = true;
    }
    stop_->cv.notify_all();
    if (thread_.joinable())
        thread_.join();
}

} // namespace memory_watch

} // namespace zox_script
