#pragma once
// Small helpers of the dialog and file tests: a scratch folder of its own per
// test, file reads and writes that bypass the code under test, and awaiting a
// dialog's future inside a main-thread task.
#include "zox_core/present/present.h"
#include "zox_core/present/task.h"

#include "zox_async/coro/async.h"
#include "zox_async/future/future.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace zox_pieces::test {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder() {
        const char *root = std::getenv("ZOX_TEST_SCRATCH");
        fs::path base = root ? fs::path(root) : fs::temp_directory_path();
        fs::create_directories(base);
        std::string pattern = (base / "files-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path &path() const { return path_; }
    fs::path operator/(const std::string &name) const { return path_ / name; }

private:
    fs::path path_;
};

inline void write_file(const fs::path &path, const std::string &content) {
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string file_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::set<std::string> names_in(const fs::path &folder) {
    std::set<std::string> names;
    for (auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

template <class T>
zox_async::Async<void> await_into(zox_async::BoxFuture<T> future, std::shared_ptr<std::optional<T>> out) {
    *out = co_await std::move(future);
}

// The future awaited by a new main-thread task; the slot fills when it completes.
template <class T> struct Started {
    std::shared_ptr<std::optional<T>> out;
    zox_core::present::TaskHandle task;
};
template <class T> Started<T> start(zox_async::BoxFuture<T> future) {
    auto out = std::make_shared<std::optional<T>>();
    auto task = zox_core::present::task(await_into<T>(std::move(future), out));
    return {out, task};
}

} // namespace zox_pieces::test
