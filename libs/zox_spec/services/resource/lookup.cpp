/*
 * Turns a resource name into a path or bytes by refusing names that could leave the roots,
 * building a list of root folders and returning the first match in order. Opening goes through the
 * installed opener or, without one, through a default that resolves the name and then reads the
 * file. The opener slot is the only state held here; root lists are built again for each lookup.
 * An SVG lookup may also write a file, since a built-in symbol is staged on demand.
 */
#include "zox_spec/services/resource/lookup.h"

#include "zox_spec/services/environment/environment.h"
#include "zox_spec/services/resource/symbol_staging.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zox_spec::resource {

namespace fs = std::filesystem;

namespace {

using Paths = std::vector<fs::path>;

void add_env_root(Paths &roots, const char *variable) {
    if (auto value = env_text(variable))
        roots.emplace_back(*value);
}

// A missing base adds no root, because joining onto an empty path would give a relative one,
// searched in the working folder.
void add_under(Paths &roots, const std::optional<fs::path> &base, std::string_view sub) {
    if (base)
        roots.push_back(*base / sub);
}

// The five roots of resource files and asset directories, in lookup order.
Paths asset_roots(const Roots &r) {
    Paths roots;
    add_env_root(roots, "ZOX_ASSET_ROOT");
    add_env_root(roots, "ZOX_PIECE_ASSET_ROOT");
    add_under(roots, r.resource_dir, "assets");
    add_under(roots, r.exe_dir, "Resources/assets");
    add_under(roots, r.exe_dir, "assets");
    return roots;
}

bool path_exists(const fs::path &p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Follows links, so a link to a regular file counts. Errors land in the code instead of being
// thrown, and count as a miss.
bool is_regular(const fs::path &p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::optional<fs::path> first_regular(const Paths &roots, const std::string &file) {
    for (const auto &root : roots)
        if (is_regular(root / file))
            return root / file;
    return std::nullopt;
}

// The name without a "__light" (tried first) or "__bold" suffix, when something is left.
std::optional<std::string_view> weight_base(std::string_view name) {
    // Takes off one suffix at most: "star__bold" gives "star" and "a__bold__light" gives
    // "a__bold". A name that is only a suffix gives nothing, so no fallback lookup runs with an
    // empty base.
    for (std::string_view suffix : {std::string_view("__light"), std::string_view("__bold")}) {
        if (name.ends_with(suffix))
            return name.size() > suffix.size() ? std::optional(name.substr(0, name.size() - suffix.size()))
                                               : std::nullopt;
    }
    return std::nullopt;
}

std::optional<fs::path> vector_lookup(std::string_view name, const Paths &roots, std::string_view extension,
                                      bool symbols) {
    if (!is_safe_relative_name(name))
        return std::nullopt;
    if (auto hit = first_regular(roots, std::string(name) + std::string(extension)))
        return hit;
    // Comes after the roots, so a shipped file of the same name takes the place of the built-in
    // symbol.
    if (symbols && name.size() >= 11 && name.starts_with("zox_symbol_")) {
        // The outer optional tells whether the name is a symbol. Once it is, the inner result is
        // final and the weight fallback below is not tried.
        if (auto staged = detail::stage_symbol_by_image_name(name))
            return *staged; // a match whose staging failed is nothing as well
    }
    if (auto base = weight_base(name))
        return first_regular(roots, std::string(*base) + std::string(extension));
    return std::nullopt;
}

std::atomic<Opener> &opener_slot() {
    static std::atomic<Opener> slot{nullptr};
    return slot;
}

} // namespace

std::optional<Resource> resource(std::string_view name) {
    if (Opener opener = opener_slot().load(std::memory_order_acquire))
        return opener(name);
    return default_open(name);
}

// The exchange succeeds only while the slot is null, so when two threads race to install, one wins
// and the other's opener is dropped. Passing null leaves the slot open for a later opener.
void set_resource_opener(Opener opener) {
    Opener expected = nullptr;
    opener_slot().compare_exchange_strong(expected, opener, std::memory_order_acq_rel);
}

std::optional<Resource> default_open(std::string_view name) {
    auto path = resolve_resource_path(name);
    if (!path)
        return std::nullopt;
    // Non-blocking, so a named pipe or a device among the assets cannot hold us up;
    // only regular files are read, and for them the flag changes nothing.
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<Resource> result;
    struct stat st {};
    // Name resolution accepts folders as well, so the type is tested here, on the open descriptor
    // rather than on the path, which could point elsewhere by now.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Read to the end rather than trusting the size: the file may change under us.
        std::vector<std::uint8_t> bytes;
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        std::uint8_t chunk[65536];
        bool failed = false;
        while (true) {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        // A read error drops what was read so far, so the caller never gets a part as if it were
        // the whole. An empty file still gives a Resource, one with no bytes.
        if (!failed)
            result = Resource::from_vec(std::move(bytes));
    }
    ::close(fd);
    return result;
}

std::optional<fs::path> resolve_resource_path(std::string_view name, const Roots &r) {
    if (!is_safe_relative_name(name))
        return std::nullopt;
    for (const auto &root : asset_roots(r))
        if (path_exists(root / name))
            return root / name;
    return std::nullopt;
}

std::optional<fs::path> resolve_asset_dir(std::string_view name, const Roots &r) {
    if (!is_safe_relative_name(name))
        return std::nullopt;
    for (const auto &root : asset_roots(r)) {
        std::error_code ec;
        // Fails for a missing path, which sends the search on to the next root.
        fs::path canonical = fs::canonical(root / name, ec);
        if (!ec && fs::is_directory(canonical, ec))
            return canonical;
    }
    return std::nullopt;
}

std::optional<fs::path> resolve_image_file(std::string_view name, const Roots &r) {
    if (!is_safe_relative_name(name) || name.empty())
        return std::nullopt;
    Paths roots;
    add_env_root(roots, "ZOX_IMAGE_ROOT");
    add_env_root(roots, "ZOX_VECTOR_RASTER_ROOT");
    add_env_root(roots, "ZOX_ASSET_ROOT");
    for (std::string_view sub : {"images", "vectors/raster", "assets"})
        add_under(roots, r.resource_dir, sub);
    for (std::string_view sub : {"images", "vectors/raster", "assets"})
        add_under(roots, r.exe_dir, sub);

    std::vector<std::string_view> names{name};
    if (auto base = weight_base(name))
        names.push_back(*base);
    // For "logo.png__light" the extension is ".png__light", so none is added, not even to the
    // fallback "logo.png".
    bool add_extensions = !fs::path(name).has_extension(); // decided once, from the full name
    static constexpr std::string_view kExtensions[] = {"png", "jpg",  "jpeg", "gif",
                                                       "bmp", "webp", "pdf",  "svg"};
    // Names are the outer loop: "logo__light" is tried in every root with every extension before
    // "logo" is tried at all, so a weighted image in the last root beats a plain one in the first.
    // Within one name the root counts before the extension: "logo.svg" in an earlier root beats
    // "logo.png" in a later one.
    for (std::string_view candidate : names) {
        for (const auto &root : roots) {
            if (is_regular(root / candidate))
                return root / candidate;
            if (!add_extensions)
                continue;
            for (std::string_view ext : kExtensions) {
                fs::path p = root / (std::string(candidate) + "." + std::string(ext));
                if (is_regular(p))
                    return p;
            }
        }
    }
    return std::nullopt;
}

std::optional<fs::path> resolve_vector_svg(std::string_view name, const Roots &r) {
    Paths roots;
    add_env_root(roots, "ZOX_VECTOR_SVG_ROOT");
    add_under(roots, r.resource_dir, "vectors/svg");
    add_under(roots, r.exe_dir, "vectors/svg");
    return vector_lookup(name, roots, ".svg", true);
}

// Unlike the SVG lookup, this one leaves out the resource folder and never stages symbols.
std::optional<fs::path> resolve_vector_xaml(std::string_view name, const Roots &r) {
    Paths roots;
    add_env_root(roots, "ZOX_VECTOR_XAML_ROOT");
    add_under(roots, r.exe_dir, "vectors/xaml");
    return vector_lookup(name, roots, ".xamlgeom", false);
}

std::optional<fs::path> resolve_resource_path(std::string_view name) {
    return resolve_resource_path(name, Roots::current());
}
std::optional<fs::path> resolve_asset_dir(std::string_view name) {
    return resolve_asset_dir(name, Roots::current());
}
std::optional<fs::path> resolve_image_file(std::string_view name) {
    return resolve_image_file(name, Roots::current());
}
std::optional<fs::path> resolve_vector_svg(std::string_view name) {
    return resolve_vector_svg(name, Roots::current());
}
std::optional<fs::path> resolve_vector_xaml(std::string_view name) {
    return resolve_vector_xaml(name, Roots::current());
}

} // namespace zox_spec::resource
