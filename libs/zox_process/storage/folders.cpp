#include "zox_process/storage/folders.h"

#include "zox_process/text/trim.h"
#include "zox_process/text/utf8.h"

#include <cstdlib>

namespace zox_process::storage {

namespace {

// Decodes the code point at `i` and advances past it. A byte that does not
// start a well-formed sequence is returned as itself (>= 0x110000 marks it),
// so stray bytes pass through unchanged instead of being lost.
constexpr char32_t kInvalid = 0x110000;

char32_t next_code_point(std::string_view s, std::size_t &i) {
    const utf8::Decoded d = utf8::decode_at(s, i);
    i += d.length;
    return d.valid ? d.scalar : kInvalid;
}

bool is_unsafe(char32_t c) {
    switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
        return true;
    default:
        return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
    }
}

// An environment value that names an absolute path; anything else counts as unset.
std::optional<std::filesystem::path> absolute_env(const char *name) {
    const char *value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

} // namespace

std::string folder_name(std::string_view name) {
    // Trim first: a blank at either end (a tab too) goes, while a control
    // character inside the name is kept visible as "_".
    const std::string_view trimmed = text::trim_white_space(name);
    if (trimmed.empty())
        return std::string(kFallbackFolderName);

    std::string out;
    out.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size();) {
        std::size_t at = i;
        char32_t c = next_code_point(trimmed, i);
        if (c != kInvalid && is_unsafe(c))
            out += '_';
        else
            out.append(trimmed.substr(at, i - at));
    }
    if (out == "." || out == "..")
        return std::string(kFallbackFolderName);
    return out;
}

std::string app_id() {
    const char *value = std::getenv("ZOX_APP_ID");
    if (value && *value && utf8::is_valid(value))
        return folder_name(value);
    return folder_name(kBuiltInAppId);
}

std::optional<std::filesystem::path> resolve(FolderKind kind, std::string_view folder) {
    if (kind == FolderKind::Cache)
        if (auto dir = absolute_env("ZOX_CACHE_DIR"))
            return dir;
    if (auto dir = absolute_env("ZOX_DATA_DIR")) {
        switch (kind) {
        case FolderKind::Data:
            return dir;
        case FolderKind::Cache:
            return *dir / "cache";
        case FolderKind::Config:
            return *dir / "config";
        }
    }
    const char *xdg = nullptr;
    const char *fallback = nullptr;
    switch (kind) {
    case FolderKind::Data:
        xdg = "XDG_DATA_HOME", fallback = ".local/share";
        break;
    case FolderKind::Cache:
        xdg = "XDG_CACHE_HOME", fallback = ".cache";
        break;
    case FolderKind::Config:
        xdg = "XDG_CONFIG_HOME", fallback = ".config";
        break;
    }
    if (auto base = absolute_env(xdg))
        return *base / folder;
    if (auto home = absolute_env("HOME"))
        return *home / fallback / folder;
    return std::nullopt;
}

std::optional<std::filesystem::path> data_dir() {
    return resolve(FolderKind::Data, app_id());
}
std::optional<std::filesystem::path> cache_dir() {
    return resolve(FolderKind::Cache, app_id());
}
std::optional<std::filesystem::path> config_dir() {
    return resolve(FolderKind::Config, app_id());
}
std::optional<std::filesystem::path> data_dir_for(std::string_view name) {
    return resolve(FolderKind::Data, folder_name(name));
}

} // namespace zox_process::storage
