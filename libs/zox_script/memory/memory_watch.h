#pragma once
// A stream of memory samples on one client's connection, written by a thread
// of its own between the reply lines.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace zox_script {

// The writing side of one connection: whole lines, one writer at a time.
class ConnectionWriter {
public:
    explicit ConnectionWriter(int fd) : fd_(fd) {}
    // Writes all of it under the lock; false on an error or a zero-byte write.
    bool write_line(std::string_view line);

private:
    std::mutex mutex_;
    int fd_;
};

namespace memory_watch {

bool valid_interval(std::uint64_t ms);
// One sample line; true when all of it was written.
bool write_sample(ConnectionWriter &writer);

class Watch {
public:
    // Writes one sample at once, then one per interval on its own thread.
    static std::unique_ptr<Watch> start(std::shared_ptr<ConnectionWriter> writer, std::uint64_t interval_ms);
    // Stops the thread after its last sample and waits for it.
    ~Watch();

private:
    struct Stop {
        std::mutex mutex;
        std::condition_variable cv;
        bool stop = false;
    };
    Watch() = default;

    std::shared_ptr<Stop> stop_;
    std::thread thread_;
};

} // namespace memory_watch

} // namespace zox_script
