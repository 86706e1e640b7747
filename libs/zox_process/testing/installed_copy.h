#pragma once
// Test fixture: a copy of a program laid out as an installed one would be,
// `<prefix>/bin/<name>`, in a fresh folder outside the build tree (removed
// afterwards), so a test can see what a program finds once it is installed.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zox_process::testing {

class InstalledCopy {
public:
    explicit InstalledCopy(const std::filesystem::path &program);
    ~InstalledCopy();
    InstalledCopy(const InstalledCopy &) = delete;
    InstalledCopy &operator=(const InstalledCopy &) = delete;

    // Empty when the copy could not be made.
    const std::filesystem::path &prefix() const { return prefix_; }
    const std::filesystem::path &exe() const { return exe_; }

    // Runs the copy in this process's environment; its standard output, or
    // none when it could not start or did not exit with 0.
    std::optional<std::string> run(const std::vector<std::string> &args = {}) const;

private:
    std::filesystem::path prefix_;
    std::filesystem::path exe_;
};

} // namespace zox_process::testing
