/*
 * Cuts a socket's byte stream into lines and keeps what arrives after a line feed for the next
 * call. read_line uses up the buffered bytes before it calls fill, which polls in short slices and
 * returns Line once a read has added bytes or met the end of input. The buffer, its start and the
 * end mark carry over between calls, so one reader has to serve a connection throughout.
 */
#include "zox_script/server/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>

namespace zox_script::server {

namespace {

// Stop flags are looked at this often while a wait lasts.
constexpr auto kStopCheck = std::chrono::milliseconds(100);

} // namespace

LineStatus LineReader::fill(std::optional<Clock::time_point> deadline, const std::atomic<bool> *stop) {
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed))
            return LineStatus::Stopped;
        auto wait = std::chrono::milliseconds(kStopCheck);
        if (deadline) {
            // Rounded up, so 0.3 ms left polls for 1 ms instead of spinning on a zero timeout.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left <= std::chrono::milliseconds(0))
                return LineStatus::TimedOut;
            wait = std::min(wait, left);
        }
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, int(wait.count()));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return LineStatus::Failed;
        }
        if (ready == 0)
            continue;
        // All bytes read so far are taken, so their space is reused and the buffer does not grow
        // with the connection.
        if (start_ == buffer_.size()) {
            buffer_.clear();
            start_ = 0;
        }
        std::size_t old = buffer_.size();
        buffer_.resize(old + kChunk);
        ssize_t n = ::recv(fd_, buffer_.data() + old, kChunk, 0);
        if (n < 0) {
            buffer_.resize(old);
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return LineStatus::Failed;
        }
        buffer_.resize(old + std::size_t(n));
        if (n == 0)
            eof_ = true;
        return LineStatus::Line;
    }
}

LineStatus LineReader::read_line(std::string &line, std::optional<Clock::time_point> first_byte_by,
                                 Clock::duration line_window, const std::atomic<bool> *stop) {
    line.clear();
    bool begun = false;
    std::optional<Clock::time_point> deadline = first_byte_by;
    for (;;) {
        if (start_ < buffer_.size()) {
            if (!begun) {
                begun = true;
                // Fixed once, at the line's first bytes, so later pieces do not extend it.
                auto window_end = Clock::now() + line_window;
                deadline = first_byte_by ? std::min(*first_byte_by, window_end) : window_end;
            }
            const char *from = buffer_.data() + start_;
            std::size_t avail = buffer_.size() - start_;
            const void *lf = std::memchr(from, '\n', avail);
            std::size_t take = lf ? std::size_t(static_cast<const char *>(lf) - from) : avail;
            // A line of exactly max_line_ bytes passes, as its line feed is not counted.
            if (line.size() + take > max_line_)
                return LineStatus::TooLong;
            line.append(from, take);
            start_ += take;
            if (lf) {
                ++start_;
                return LineStatus::Line;
            }
        }
        // Input that ends inside a line yields that piece as a Line; the next call returns End.
        if (eof_)
            return begun ? LineStatus::Line : LineStatus::End;
        LineStatus filled = fill(deadline, stop);
        if (filled != LineStatus::Line)
            return filled;
    }
}

} // namespace zox_script::server
