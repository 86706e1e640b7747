#pragma once
// Request lines off a socket, bounded in length and in time: a line is kept
// whole only up to the cap, and a wait ends at its deadline.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace zox_script::server {

enum class LineStatus {
    Line,     // a line (without its line feed), or the last one without a line feed
    End,      // the client closed its sending side with nothing pending
    TooLong,  // the line passed the cap before its line feed
    TimedOut, // a deadline passed
    Failed,   // a read error
    Stopped,  // the stop flag was raised
};

class LineReader {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kChunk = 8192;

    LineReader(int fd, std::size_t max_line) : fd_(fd), max_line_(max_line) {}

    // Empties `line` and reads the next one. Before its first byte the wait
    // lasts until `first_byte_by` (none: as long as it takes); once a line
    // has begun it must end within `line_window`.
    LineStatus read_line(std::string &line, std::optional<Clock::time_point> first_byte_by,
                         Clock::duration line_window, const std::atomic<bool> *stop = nullptr);

    // Bytes held between lines (what was read past the last line feed).
    std::size_t buffered() const { return buffer_.size() - start_; }

private:
    // Waits for input until the deadline; false when it passed or the stop flag rose.
    LineStatus fill(std::optional<Clock::time_point> deadline, const std::atomic<bool> *stop);

    int fd_;
    std::size_t max_line_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool eof_ = false;
};

} // namespace zox_script::server
