// Runs a fuzz target over every file of the folders (or files) named on the
// command line: a regression run of the seed corpus without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

void run_file(const std::filesystem::path &path, std::size_t &count) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    ++count;
}

} // namespace

int main(int argc, char **argv) {
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (auto &entry : std::filesystem::recursive_directory_iterator(p))
                if (entry.is_regular_file())
                    run_file(entry.path(), count);
        } else {
            run_file(p, count);
        }
    }
    std::printf("ran %zu inputs\n", count);
    return count == 0 ? 1 : 0;
}
