/*
 * Writes symbol outlines as SVG files into a folder under the temporary one and gives back their
 * paths. An image name leads to a symbol, the symbol to a stem and an outline, and these to the
 * staging step, which opens and checks the folder, then reuses a regular file already there or
 * writes a new one. Any step that fails gives nothing.
 */
#include "zox_spec/services/resource/symbol_staging.h"

#include "zox_spec/services/resource/temp_folder.h"

#include "zox_process/core/unique_fd.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zox_spec::resource {

namespace fs = std::filesystem;

namespace {

bool write_all(int fd, std::string_view text) {
    // A write may take only part of the text, so the rest goes round again. A result of zero
    // counts as failure, which keeps the loop from spinning.
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::optional<fs::path> stage_svg(std::string_view stem, std::string_view svg) {
    // Refusing a leading dot also keeps stems apart from the temporary names below, which start
    // with one.
    if (stem.empty() || stem.find('/') != std::string_view::npos ||
        stem.find('\0') != std::string_view::npos || stem.starts_with('.'))
        return std::nullopt;
    auto temp = system_temp_dir();
    if (!temp)
        return std::nullopt;
    fs::path dir = *temp / "zox-symbols";
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    // The later steps use this descriptor with bare file names, so they stay in the folder checked
    // here even if its path is exchanged.
    zox_process::UniqueFd dirfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dirfd)
        return std::nullopt;
    struct stat st {};
    if (fstat(dirfd.get(), &st) != 0 || st.st_uid != getuid())
        return std::nullopt;

    std::string name = std::string(stem) + ".svg";
    // The content is not compared: other SVG text under a stem already staged leaves the existing
    // file as it is.
    if (fstatat(dirfd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        return dir / name;

    // Write a fresh file of our own and move it into place: the rename replaces
    // whatever stands there (a planted link included) without following it, and a
    // reader never sees a half-written file.
    static std::atomic<unsigned> counter{0};
    // The process id and counter keep parallel writers apart, as in ".Star.svg.412.0".
    std::string tmp = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    {
        zox_process::UniqueFd file(
            ::openat(dirfd.get(), tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!file)
            return std::nullopt;
        if (!write_all(file.get(), svg)) {
            ::unlinkat(dirfd.get(), tmp.c_str(), 0);
            return std::nullopt;
        }
    }
    if (::renameat(dirfd.get(), tmp.c_str(), dirfd.get(), name.c_str()) != 0) {
        ::unlinkat(dirfd.get(), tmp.c_str(), 0);
        return std::nullopt;
    }
    return dir / name;
}

std::optional<fs::path> stage_symbol_svg(Symbol symbol) {
    auto svg = outline_svg(symbol);
    if (!svg)
        return std::nullopt;
    return stage_svg(symbol_name(symbol), *svg);
}

namespace detail {

std::optional<std::optional<fs::path>> stage_symbol_by_image_name(std::string_view image_name) {
    auto symbol = symbol_from_image_name(image_name);
    if (!symbol)
        return std::nullopt;
    // The result is wrapped, so a failed staging is a filled outer optional around an empty inner
    // one.
    return stage_symbol_svg(*symbol);
}

} // namespace detail

} // namespace zox_spec::resource
