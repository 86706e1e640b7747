// The automation endpoint's costs against their floors: a step's round trip
// through the real server against a bare TCP echo, the PNG reader against
// libpng on a 4K capture, and reading a request line at the cap.
#include "zox_script/png/png.h"
#include "zox_script/server/line_reader.h"
#include "zox_script/server/server.h"

#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_harness.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <png.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

namespace {

// Steps in one benchmark iteration. Both round-trip benchmarks use it in the loop and in the
// per-step counter, so the two results compare directly.
constexpr int kSteps = 10'000;
// The token has to match the one given to serve below. A pause of zero seconds leaves the cost of
// the trip itself, and the newline ends the request.
const std::string kLine = R"({"token":"bench-token","step":{"op":"pause","secs":0}})"
                          "\n";

int connect_to(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Turns off Nagle's algorithm, which could hold back a small line until earlier data is
    // acknowledged and so swamp the time being measured.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    return fd;
}

// Sends each line and waits for its one reply line.
void client_round_trips(int fd, int steps) {
    char buffer[4096];
    for (int i = 0; i < steps; ++i) {
        ::send(fd, kLine.data(), kLine.size(), MSG_NOSIGNAL);
        // A reply may arrive in pieces, so this reads until a piece holds the newline. Dropping
        // the bytes is fine because only one request is outstanding at a time.
        for (;;) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0 || std::memchr(buffer, '\n', std::size_t(n)))
                break;
        }
    }
}

// The floor: the same lines echoed by a bare loopback server in this program.
void BM_RoundTripEchoFloor(benchmark::State &state) {
    // The port is left at zero, so the kernel picks a free one and getsockname reads it back into
    // addr. Listening starts before the thread does, so the client can connect even if accept
    // hasn't run yet.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(listener, 8);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
    std::thread echo([listener] {
        int fd = ::accept(listener, nullptr, nullptr);
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The answer is this fixed line, whatever the request says; no JSON is parsed on this
        // side.
        const std::string reply = R"({"ok":true,"retryable":false,"screenshot_unsupported":false})"
                                  "\n";
        std::string pending;
        char buffer[8192];
        for (;;) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            pending.append(buffer, std::size_t(n));
            std::size_t lf;
            // Sends one reply per complete line and keeps the rest: after "ab\ncd" it answers once
            // and "cd" waits for its newline.
            while ((lf = pending.find('\n')) != std::string::npos) {
                pending.erase(0, lf + 1);
                ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
        ::close(fd);
    });
    int fd = connect_to(ntohs(addr.sin_port));
    for (auto _ : state)
        client_round_trips(fd, kSteps);
    ::close(fd);
    // The thread ends when recv reports the closed connection, so the client socket has to be
    // closed before this join or it would wait forever.
    echo.join();
    ::close(listener);
    // Counts steps in millions, and the inverted rate gives seconds per million steps, which is
    // microseconds per step. One iteration of 10,000 steps in 0.5 s gives 0.5 / 0.01 = 50.
    state.counters["per_step_us"] =
        benchmark::Counter(double(state.iterations()) * kSteps * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Reader, token check, hand-off to the main loop (this thread), executor and reply.
void BM_RoundTrip(benchmark::State &state) {
    auto &platform = zox_core::testing::test_platform();
    zox_core::testing::TreeHarness harness(800, 600);
    std::atomic<bool> stop{false};
    // Carries the port from the server's thread to this one. The server is asked for port 0, so
    // the real number is known only once on_listening runs, and get() below blocks until then.
    std::promise<std::uint16_t> bound;
    zox_script::ServerOptions options;
    options.start_delay = std::chrono::milliseconds(0);
    options.stop = &stop;
    options.on_listening = [&](std::uint16_t port) { bound.set_value(port); };
    std::thread server([&] { zox_script::serve(0, "bench-token", options); });
    int fd = connect_to(bound.get_future().get());
    for (auto _ : state) {
        // The client needs a thread of its own, because this one has to keep calling run_due for
        // steps handed to the main loop. Running the client here would leave it waiting for
        // replies that nobody produces.
        auto done = std::async(std::launch::async, [fd] { client_round_trips(fd, kSteps); });
        while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            platform.run_due();
    }
    ::close(fd);
    // The server holds a pointer to this flag and refers to locals of this function, so it is told
    // to stop and joined before any of them, or the harness, goes away.
    stop = true;
    server.join();
    harness.end();
    state.counters["per_step_us"] =
        benchmark::Counter(double(state.iterations()) * kSteps * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A 3840x2160 RGBA capture as Cairo writes it: gradients and text-like stripes.
const std::vector<std::uint8_t> &capture_4k() {
    // Drawn and encoded once, on first use, and shared by the PNG benchmarks. Each fetches it
    // before its timed loop, so the drawing isn't measured.
    static const std::vector<std::uint8_t> bytes = [] {
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3840, 2160);
        cairo_t *cr = cairo_create(surface);
        cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, 3840, 2160);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.2, 0.8, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.9, 0.7, 0.1, 0.6);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        for (int y = 40; y < 2160; y += 36)
            for (int x = 40; x < 3800; x += 180) {
                // Widths run from 120 to 169, less than the step of 180, so the stripes in a row
                // never touch: at x 40, y 40 the width is 120 + 320 % 50 = 140. They gather in one
                // path that a single fill paints.
                cairo_rectangle(cr, x, y, 120 + (x * 7 + y) % 50, 14);
            }
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_destroy(cr);
        std::vector<std::uint8_t> out;
        cairo_surface_write_to_png_stream(
            surface,
            [](void *closure, const unsigned char *data, unsigned int length) {
                auto *v = static_cast<std::vector<std::uint8_t> *>(closure);
                // Cairo hands over the encoded file in pieces, so each is appended to the vector
                // passed as closure.
                v->insert(v->end(), data, data + length);
                return CAIRO_STATUS_SUCCESS;
            },
            &out);
        cairo_surface_destroy(surface);
        return out;
    }();
    return bytes;
}

void BM_PngDecode4K(benchmark::State &state) {
    const auto &bytes = capture_4k();
    for (auto _ : state) {
        auto image = zox_script::png::decode(bytes);
        benchmark::DoNotOptimize(image);
    }
    state.counters["png_bytes"] = double(bytes.size());
}

void BM_PngDecode4KLibpng(benchmark::State &state) {
    const auto &bytes = capture_4k();
    // Four bytes a pixel, 33,177,600 in all, allocated once and overwritten each round, so this
    // floor doesn't include allocating the output.
    std::vector<std::uint8_t> pixels(3840u * 2160u * 4u);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
        // Set between the two calls because the first fills in the file's own format and the
        // second converts to the one found here. The row stride of 0 below means tightly packed
        // rows.
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_PngPixel4K(benchmark::State &state) {
    auto png = *zox_script::png::Png::read(capture_4k());
    // Argument 0 reads the first row and 1 the last, row 2159. PNG rows share one compressed
    // stream and may be filtered against the row above, so depth can matter to the cost.
    const std::uint64_t row = state.range(0) == 0 ? 0 : png.height - 1;
    for (auto _ : state) {
        auto px = png.pixel(1920, row);
        benchmark::DoNotOptimize(px);
    }
}

// One request line of exactly the cap, read off a socket pair.
void BM_LineAtCap(benchmark::State &state) {
    // 1,048,576 bytes of text, with the newline added on top, so the line is as long as the cap
    // allows without passing it.
    const std::size_t cap = std::size_t(1) << 20;
    std::string line(cap, 'x');
    line += '\n';
    std::size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int fds[2];
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
        int size = 4 << 20;
        ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        ::setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        // Writes from another thread because the line may not fit in the socket buffers; a send on
        // this thread could then block with nobody reading. Partial sends are handled by trimming
        // what has gone.
        std::thread writer([&] {
            std::string_view rest = line;
            while (!rest.empty()) {
                ssize_t n = ::send(fds[0], rest.data(), rest.size(), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                rest.remove_prefix(std::size_t(n));
            }
        });
        state.ResumeTiming();
        zox_script::server::LineReader reader(fds[1], cap);
        std::string got;
        auto status = reader.read_line(got, std::nullopt, std::chrono::seconds(10));
        benchmark::DoNotOptimize(status);
        state.PauseTiming();
        // The line's buffer plus one read chunk. It is overwritten each round, so the counter
        // reports the last one.
        kept = got.capacity() + zox_script::server::LineReader::kChunk;
        // The writer still uses fds[0], so it has to finish before the sockets are closed.
        writer.join();
        ::close(fds[0]);
        ::close(fds[1]);
        state.ResumeTiming();
    }
    state.counters["peak_kept_bytes"] = double(kept);
}

} // namespace

// Wall time is used for both round trips because much of the work happens on other threads, which
// this thread's CPU time would miss.
BENCHMARK(BM_RoundTripEchoFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngDecode4K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode4KLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPixel4K)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineAtCap)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
