// The editor's file road at its size limit (32 MiB): a bounded read through
// the blocking pool beside a plain read loop of the same file, and a save
// (staged copy, then a flushed temporary file renamed over the target) beside
// one plain write with fsync.
#include "zox_pieces/dialogs/file_url.h"
#include "zox_pieces/file_access/files.h"

#include "zox_async/future/block_on.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using zox_pieces::file_access::Bytes;

constexpr std::size_t kSize = 32u << 20;

// One folder and one 32 MiB file for the whole run.
struct Fixture {
    fs::path folder;
    fs::path file;
    Bytes content;

    Fixture() : content(kSize) {
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<std::uint8_t>('a' + i % 26);
        std::string pattern = (fs::temp_directory_path() / "zox-bench-io-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        file = folder / "document.txt";
        write_plain(file, content);
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static void write_plain(const fs::path &path, const Bytes &bytes) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            throw std::runtime_error("open failed");
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                throw std::runtime_error("write failed");
            done += static_cast<std::size_t>(n);
        }
        if (::fsync(fd) != 0 || ::close(fd) != 0)
            throw std::runtime_error("fsync failed");
    }
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

void read_limited_32mib(benchmark::State &state) {
    auto url = zox_pieces::dialogs::FileUrl(fixture().file.string());
    for (auto _ : state) {
        auto read = url.read_limited(kSize);
        auto bytes = zox_async::block_on(read);
        if (!bytes || bytes->size() != kSize)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(read_limited_32mib)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: the same file read whole with plain calls on this thread.
void plain_read_32mib(benchmark::State &state) {
    for (auto _ : state) {
        int fd = ::open(fixture().file.c_str(), O_RDONLY | O_CLOEXEC);
        Bytes out(kSize);
        std::size_t done = 0;
        for (ssize_t n; (n = ::read(fd, out.data() + done, out.size() - done)) > 0;)
            done += static_cast<std::size_t>(n);
        ::close(fd);
        if (done != kSize)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(plain_read_32mib)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a confirmed save does after the panel: the bytes staged in the
// temporary folder, copied to a flushed temporary file beside the target,
// renamed over it, the staged copy removed.
void save_32mib(benchmark::State &state) {
    fs::path staging = fixture().folder / "staging";
    fs::create_directories(staging);
    fs::path target = fixture().folder / "saved.txt";
    for (auto _ : state) {
        auto staged = zox_pieces::file_access::stage(staging, "saved.txt", fixture().content);
        if (!staged) {
            state.SkipWithError("staging failed");
            break;
        }
        auto replaced = zox_pieces::file_access::replace_with_copy(*staged, target);
        zox_pieces::file_access::remove_quietly(*staged);
        if (!replaced)
            state.SkipWithError("replace failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(save_32mib)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: one plain write over the file and one fsync.
void plain_write_fsync_32mib(benchmark::State &state) {
    fs::path target = fixture().folder / "plain.txt";
    for (auto _ : state)
        Fixture::write_plain(target, fixture().content);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(plain_write_fsync_32mib)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
