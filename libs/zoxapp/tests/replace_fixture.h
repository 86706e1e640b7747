#pragma once
// A scratch folder of files to save over, and the child processes the
// saving tests kill or run as another user.
#include "zoxapp/files/replace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zoxapp::files::testing {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Rewrites the file's bytes in place (the inode stays).
inline void write_file(const fs::path &path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::size_t temporaries_in(const fs::path &folder) {
    std::size_t n = 0;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".tmp"))
            ++n;
    return n;
}

inline struct stat stat_of(const fs::path &path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

inline mode_t mode_of(const fs::path &path) {
    return stat_of(path).st_mode & 07777;
}

// Runs `body` in a child and gives its exit status (or -signal).
inline int in_child(const std::function<int()> &body) {
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

inline int code_of(const std::expected<void, SaveError> &r) {
    return r ? 0 : r.error() == SaveError::Conflict ? 1 : 2;
}

class ReplaceFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::path base = fs::temp_directory_path();
        if (fs::is_directory("/dev/shm"))
            base = "/dev/shm"; // the crash tests write 32 MiB many times
        std::string pattern = (base / "zoxapp-replace-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path file(std::string_view name, std::string_view bytes, mode_t mode = 0644) {
        fs::path p = folder_ / name;
        write_file(p, bytes);
        ::chmod(p.c_str(), mode);
        return p;
    }
    fs::path folder_;
};

} // namespace zoxapp::files::testing
