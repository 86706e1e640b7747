// Saving a 32 MiB document in place, beside the plain atomic write it builds
// on (write a temporary file, sync it, rename it over the target): the checks
// around it (the target's size and bytes read back, the folder synced) should
// cost at most half as much again.
#include "zoxapp/files/replace.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kSize = 32u << 20;

struct Folder {
    fs::path path;
    Folder() {
        const char *scratch = std::getenv("ZOX_BENCH_SCRATCH");
        fs::path base = scratch && *scratch ? fs::path(scratch) : fs::temp_directory_path();
        std::string tmpl = (base / "editor-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        path = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string text_of(char fill) {
    std::string text(kSize, fill);
    for (std::size_t i = 79; i < text.size(); i += 80)
        text[i] = '\n';
    return text;
}

bool write_all(int fd, const std::string &bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

void BM_save_in_place_32mib(benchmark::State &state) {
    Folder folder;
    const fs::path target = folder.path / "notes.md";
    std::string texts[2] = {text_of('a'), text_of('b')};
    std::ofstream(target, std::ios::binary) << texts[0];
    int current = 0;
    for (auto _ : state) {
        auto done = zoxapp::files::replace(target, texts[current], texts[1 - current]);
        if (!done) {
            state.SkipWithError("the save failed");
            break;
        }
        current = 1 - current;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_save_in_place_32mib)->Name("save_in_place_32mib")->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: the same bytes written, synced and renamed in the same folder.
void BM_write_sync_rename_32mib(benchmark::State &state) {
    Folder folder;
    const fs::path target = folder.path / "notes.md";
    const fs::path temporary = folder.path / ".tmpbench";
    std::string texts[2] = {text_of('a'), text_of('b')};
    std::ofstream(target, std::ios::binary) << texts[0];
    int current = 0;
    for (auto _ : state) {
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && write_all(fd, texts[1 - current]) && ::fdatasync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
        if (!ok) {
            state.SkipWithError("the write failed");
            break;
        }
        current = 1 - current;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_write_sync_rename_32mib)->Name("write_sync_rename_32mib")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
