/*
 * Lets a test run the server in its own process and talk to it over loopback as a separate peer.
 * The server thread binds port 0 and sends the port it got back through a promise, and the
 * constructor waits for that, so port() already holds the real number when a client is built from
 * it. Received bytes gather in one buffer from which lines are cut, and a wait ends at a deadline
 * set when the call began.
 */
#pragma once
// A plain TCP client for the server's tests, and a server run on a thread of its own.
#include "zox_script/server/server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zox_script::test {

class Client {
public:
    // A refused connection does not throw; the outcome is kept for connected(), so a test has to
    // ask.
    explicit Client(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    }
    ~Client() { close(); }
    Client(const Client &) = delete;

    bool connected() const { return connected_; }
    // False once the server has closed its end.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            // The kernel may take fewer bytes than offered, so the rest is sent in further rounds.
            // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and end the test
            // process.
            ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            bytes.remove_prefix(std::size_t(n));
        }
        return true;
    }
    // Closes only the sending half: the peer reads end of stream while its answers can still be
    // received.
    void shutdown_write() { ::shutdown(fd_, SHUT_WR); }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        // The destructor calls close() again; -1 keeps it from closing a descriptor number that
        // was reused since.
        fd_ = -1;
    }

    // One line without its line feed; none on timeout or when the server closed.
    std::optional<std::string> line(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Looks in the buffer before the socket, as one receive may bring several lines: after
            // "a\nb\n" this call returns "a" and the next returns "b" without polling.
            if (auto lf = buffer_.find('\n'); lf != std::string::npos) {
                std::string out = buffer_.substr(0, lf);
                buffer_.erase(0, lf + 1);
                return out;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            // A negative timeout would make poll() wait without end, so a spent deadline has to
            // return here.
            if (left.count() <= 0)
                return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0)
                return std::nullopt;
            char chunk[65536];
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0)
                return std::nullopt;
            buffer_.append(chunk, std::size_t(n));
        }
    }
    // True when the server closed the connection within the timeout.
    bool closed_by_server(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0)
                return false;
            char chunk[65536];
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            // Both an orderly end (0) and a receive error such as a reset (-1) count as closed.
            if (n <= 0)
                return true;
            // Kept, so that line() can still return what came before the close.
            buffer_.append(chunk, std::size_t(n));
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string buffer_;
};

// serve() on its own thread on a port of the system's choosing; stopped on destruction.
class ServerThread {
public:
    ServerThread(std::string token, ServerOptions options) {
        options.start_delay = std::chrono::milliseconds(0);
        // The server thread reads this member through the pointer, so the object must stay in
        // place until the join.
        options.stop = &stop_;
        std::promise<std::uint16_t> bound;
        auto port = bound.get_future();
        // A promise can only be moved; holding it by shared pointer keeps the lambda copyable. The
        // reset turns a second call into a no-op, where a second set_value would throw.
        options.on_listening = [p = std::make_shared<std::promise<std::uint16_t>>(std::move(bound))](
                                   std::uint16_t port) mutable {
            if (p) {
                p->set_value(port);
                p.reset();
            }
        };
        thread_ = std::thread([token = std::move(token), options = std::move(options)]() mutable {
            serve(0, std::move(token), std::move(options));
        });
        port_ = port.get();
    }
    ~ServerThread() {
        // Must come before the join, which would otherwise wait for a server that was never told
        // to stop.
        stop_ = true;
        thread_.join();
    }
    std::uint16_t port() const { return port_; }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::uint16_t port_ = 0;
};

} // namespace zox_script::test
