/*
 * Listens on the loopback address and answers one client at a time, so a second client waits in
 * the listen queue until the first connection ends. The outer loop of serve opens the listener and
 * the inner one takes clients; a Connection then reads lines, checks the token of each before
 * parsing its step, and writes the reply. Given a stop flag, the waits for the port, a client or a
 * line are cut into short slices, so raising it ends them soon.
 */
#include "zox_script/server/server.h"

#include "zox_script/handoff/handoff.h"
#include "zox_script/memory/memory_watch.h"
#include "zox_script/server/line_reader.h"
#include "zox_script/server/token_check.h"

#include "zox_script_protocol/request/request.h"

#include "zox_process/core/unique_fd.h"
#include "zox_process/log/log.h"
#include "zox_process/text/trim.h"
#include "zox_process/text/utf8.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zox_script {

using server::LineReader;
using server::LineStatus;
using zox_script_protocol::Reply;
using zox_script_protocol::Request;
using zox_script_protocol::Step;

namespace {

constexpr const char *kTarget = "zox_script";
constexpr auto kStopCheck = std::chrono::milliseconds(100);

std::string os_error(int err) {
    return std::strerror(err);
}

bool stopping(const ServerOptions &options) {
    return options.stop && options.stop->load(std::memory_order_relaxed);
}

// Sleeps in slices of at most kStopCheck: 250 ms become about 100, 100 and 50, with the flag
// looked at before each.
void sleep_unless_stopped(const ServerOptions &options, std::chrono::milliseconds total) {
    auto end = std::chrono::steady_clock::now() + total;
    while (!stopping(options) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            kStopCheck, end - std::chrono::steady_clock::now()));
}

using zox_process::UniqueFd;

// "15s" for whole seconds, else "250ms".
std::string duration_text(ServerOptions::Duration d) {
    if (d.count() % 1000 == 0)
        return std::to_string(d.count() / 1000) + "s";
    return std::to_string(d.count()) + "ms";
}

// Loopback only: nothing off this machine can reach the endpoint.
std::expected<UniqueFd, int> bind_loopback(std::uint16_t port, std::uint16_t &bound) {
    // On the error returns below, errno is copied into the result before this object's destructor
    // runs, so closing the socket cannot change the error reported.
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd)
        return std::unexpected(errno);
    // Lets a restarted server bind while old connections on the port linger in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd.get(), reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
        return std::unexpected(errno);
    if (::listen(fd.get(), 128) != 0)
        return std::unexpected(errno);
    socklen_t len = sizeof addr;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr *>(&addr), &len);
    // For port 0 the kernel picks the port, so the real one is read back from the socket.
    bound = ntohs(addr.sin_port);
    return fd;
}

// Retries until the port is free, the window has passed or the stop flag rises; the last two give
// none, and serve ends on either. The deadline is checked after an attempt, so even a window of
// zero tries once.
std::optional<UniqueFd> bind_window(std::uint16_t port, const ServerOptions &options, std::uint16_t &bound) {
    auto deadline = std::chrono::steady_clock::now() + options.bind_window;
    bool warned = false;
    for (;;) {
        if (stopping(options))
            return std::nullopt;
        auto listener = bind_loopback(port, bound);
        if (listener) {
            zox_process::log::info(kTarget, "zox-script: listening on 127.0.0.1:" + std::to_string(bound));
            if (options.on_listening)
                options.on_listening(bound);
            return std::move(*listener);
        }
        std::string error = os_error(listener.error());
        if (std::chrono::steady_clock::now() >= deadline) {
            zox_process::log::error(kTarget, "zox-script: bind 127.0.0.1:" + std::to_string(port) +
                                                 " failed after " + duration_text(options.bind_window) +
                                                 ": " + error +
                                                 " — this app has NO zoxscript engine; anything driving this "
                                                 "port is reaching a DIFFERENT process");
            return std::nullopt;
        }
        // One warning for the whole wait: with the defaults, 15 s at 250 ms a try would otherwise
        // log about 60.
        if (!warned) {
            warned = true;
            zox_process::log::warn(kTarget, "zox-script: 127.0.0.1:" + std::to_string(port) +
                                                " still busy (" + error + ") — waiting for it");
        }
        sleep_unless_stopped(options, options.bind_retry);
    }
}

// Waits for a client; none when the stop flag rose.
std::expected<std::optional<UniqueFd>, int> accept_client(const UniqueFd &listener,
                                                          const ServerOptions &options) {
    for (;;) {
        if (stopping(options))
            return std::optional<UniqueFd>();
        pollfd p{listener.get(), POLLIN, 0};
        // Without a stop flag there is nothing else to look for, so the poll sleeps until a client
        // comes.
        int ready = ::poll(&p, 1, options.stop ? int(kStopCheck.count()) : -1);
        if (ready < 0 && errno != EINTR)
            return std::unexpected(errno);
        // A timeout or an interrupted poll goes back to look at the stop flag.
        if (ready <= 0)
            continue;
        int fd = ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            return std::optional<UniqueFd>(UniqueFd(fd));
        // A client that gave up before we took it is not the listener's fault.
        if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN || errno == EPROTO)
            continue;
        return std::unexpected(errno);
    }
}

// Nothing more can come from the client: it closed its end or the connection broke.
// One that only stopped sending looks the same, and has no step left to send either.
bool peer_closed(int fd) {
    char byte;
    // Peeking leaves a waiting byte in place for the reader, so a client that has already sent its
    // next line loses nothing, and MSG_DONTWAIT keeps the probe from blocking when there is none.
    ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0)
        return true;
    return n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

Reply bad_request(std::string_view error) {
    return Reply::fail("bad request: " + std::string(error), false);
}

std::string reply_line(const Reply &reply) {
    std::string line;
    line.reserve(128);
    // Should to_line throw, the client still gets a complete JSON line and is not left waiting for
    // its reply.
    try {
        line = reply.to_line();
    } catch (...) {
        line = R"({"ok":false})";
    }
    line += '\n';
    return line;
}

// One client, from its accept to its close. The token and options are held by reference, so they
// must outlive the object; serve keeps both for as long as its loop runs.
class Connection {
public:
    Connection(UniqueFd fd, const std::string &token, const ServerOptions &options)
        : fd_(std::move(fd)), token_(token), options_(options),
          writer_(std::make_shared<ConnectionWriter>(fd_.get())), reader_(fd_.get(), options.max_line) {}

    void serve() {
        // Replies are small and the client waits for each, so they go out without being held back
        // for more data.
        int one = 1;
        ::setsockopt(fd_.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval send_timeout{};
        // The milliseconds are split for timeval: 1500 becomes 1 second and 500000 microseconds.
        send_timeout.tv_sec = options_.send_timeout.count() / 1000;
        send_timeout.tv_usec = (options_.send_timeout.count() % 1000) * 1000;
        ::setsockopt(fd_.get(), SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout);

        // Until a line carries the right token, the client has a fixed window in all.
        std::optional<LineReader::Clock::time_point> token_by =
            LineReader::Clock::now() + options_.first_token_window;
        std::string line;
        for (;;) {
            // Lines with a wrong token do not restart the window: with 10 s for each limit, a line
            // begun at second 7 must end by second 10, not 17. Once token_by is cleared, the
            // client may idle between lines without limit, but a line it has begun still has to
            // end within line_window.
            LineStatus status = reader_.read_line(line, token_by, options_.line_window, options_.stop);
            // The refusal is sent first, because drain_and_close ends our sending side.
            if (status == LineStatus::TooLong) {
                send(bad_request("line longer than " + std::to_string(options_.max_line) + " bytes"));
                drain_and_close();
                break;
            }
            if (status == LineStatus::TimedOut) {
                zox_process::log::warn(kTarget, token_by
                                                    ? "zox-script: closing a connection that sent no valid "
                                                      "token in time"
                                                    : "zox-script: closing a connection that stalled inside "
                                                      "a line");
                break;
            }
            // End of input, a read error and the stop flag all close without a reply.
            if (status != LineStatus::Line)
                break;
            if (!zox_process::utf8::is_valid(line))
                break;
            bool authenticated = false;
            Reply reply = answer(zox_process::text::trim_white_space(line), authenticated);
            if (authenticated)
                token_by.reset();
            // Looked at before sending, since the reply has no reader any more.
            if (peer_left_) {
                zox_process::log::info(kTarget, "zox-script: the client went away during a step; dropped it");
                break;
            }
            if (!send(reply))
                break;
        }
        watch_.reset(); // its last sample goes out before the connection closes
    }

private:
    Reply answer(std::string_view line, bool &authenticated) {
        auto found = server::find_token(line);
        if (auto *fault = std::get_if<server::TokenFault>(&found))
            return bad_request(fault->text);
        if (!server::tokens_match(std::get<server::TokenFound>(found).token, token_))
            return Reply::fail("bad token", false);
        // Set before the request is parsed, so a malformed step with the right token gets an error
        // reply and still lifts the token window.
        authenticated = true;
        auto request = Request::from_text(line);
        if (!request)
            return bad_request(request.error());
        // Handled here even when run_step is set, because the samples go out through this
        // connection's writer.
        if (auto *watch = request->step.get_if<zox_script_protocol::steps::MemoryWatch>())
            return memory_watch(watch->interval_ms);
        if (options_.run_step)
            return options_.run_step(std::move(request->step));
        // The callback asks whether the client has left. Once it has seen that, peer_left_ stays
        // true, and serve reads it after this returns to drop the connection.
        return run_step_with_wait(std::move(request->step), MainThread::reactive(), [this] {
            peer_left_ = peer_left_ || peer_closed(fd_.get());
            return peer_left_;
        });
    }

    Reply memory_watch(std::uint64_t interval_ms) {
        if (!memory_watch::valid_interval(interval_ms))
            return Reply::fail("memory_watch interval must be 0 or 100..60000 ms", false);
        // The running watch ends before another starts, so a connection has at most one; an
        // interval of 0 just ends it.
        watch_.reset();
        if (interval_ms != 0)
            watch_ = memory_watch::Watch::start(writer_, interval_ms);
        Reply reply;
        reply.ok = true;
        return reply;
    }

    bool send(const Reply &reply) { return writer_->write_line(reply_line(reply)); }

    // Closing with unread input would reset the connection and could take
    // the refusal with it: end our side, then take (and drop) a little more.
    void drain_and_close() {
        ::shutdown(fd_.get(), SHUT_WR);
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        char sink[8192];
        // Bounds the drain in bytes as the deadline does in time: with the default cap of 1 MiB it
        // drops about 4 MiB or stops after 500 ms, whichever comes first.
        std::size_t left = 4 * options_.max_line;
        while (left > 0 && std::chrono::steady_clock::now() < until) {
            pollfd p{fd_.get(), POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            ssize_t n = ::recv(fd_.get(), sink, sizeof sink, 0);
            if (n <= 0)
                break;
            // Capped by what is left, so the unsigned count cannot wrap: 100 left and 8192 read
            // gives 0.
            left -= std::min(left, std::size_t(n));
        }
    }

    // Declared before writer_ and reader_, which are built from its descriptor, and so destroyed
    // after them.
    UniqueFd fd_;
    const std::string &token_;
    const ServerOptions &options_;
    // Shared with the memory watch, so samples and replies go through the same writer.
    std::shared_ptr<ConnectionWriter> writer_;
    LineReader reader_;
    std::unique_ptr<memory_watch::Watch> watch_;
    bool peer_left_ = false;
};

} // namespace

namespace server {

std::optional<std::uint16_t> parse_port(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + std::uint32_t(c - '0');
        // Checked at each digit, so value never passes 655359 and cannot overflow, however long
        // the text. Leading zeros are accepted: "0080" gives 80.
        if (value > 65535)
            return std::nullopt;
    }
    return std::uint16_t(value);
}

} // namespace server

void serve(std::uint16_t port, std::string token) {
    serve(port, std::move(token), ServerOptions{});
}

void serve(std::uint16_t port, std::string token, ServerOptions options) {
    sleep_unless_stopped(options, options.start_delay);
    bool reopened = false;
    for (;;) {
        std::uint16_t bound = 0;
        auto listener = bind_window(port, options, bound);
        if (!listener)
            return;
        for (;;) {
            auto client = accept_client(*listener, options);
            if (!client) {
                std::string error = os_error(client.error());
                // A first accept failure reopens the listener; another one before any client has
                // been served ends the server. Serving a client clears the flag, so failures far
                // apart each get their own reopening.
                if (reopened) {
                    zox_process::log::error(kTarget, "zox-script: replacement listener also failed (" +
                                                         error + "); stopping the script server");
                    return;
                }
                zox_process::log::warn(kTarget,
                                       "zox-script: accept failed (" + error + "); reopening the listener");
                // Released before bind_window runs again, or this process would itself hold the
                // port it is waiting for. When port is 0 the new listener may get a different
                // number, and on_listening is told again.
                listener->reset();
                sleep_unless_stopped(options, options.bind_retry);
                reopened = true;
                break;
            }
            if (!*client)
                return; // stopped
            // Blocks until this client is done; the temporary is destroyed at the end of the
            // statement, before the next accept.
            Connection(std::move(**client), token, options).serve();
            reopened = false;
        }
    }
}

} // namespace zox_script
