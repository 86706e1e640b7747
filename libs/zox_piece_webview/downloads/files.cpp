/*
 * Finds the downloads folder, turns a suggested name into a free path inside it, decides whether a
 * response is shown or downloaded, and writes the bytes through a temporary file.
 * download_destination joins the first steps: folder, cleaned name, unused path. PartialFile then
 * carries the write: beside() creates the temporary file, write() fills it, and commit() moves it
 * into place; without a successful commit the destructor removes it.
 */
#include "zox_piece_webview/downloads/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <utility>

namespace zox_piece_webview::browsing {

namespace fs = std::filesystem;

namespace {

bool space(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Code points of UTF-8 text; a malformed byte is dropped.
std::u32string decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 110 means two bytes, 1110 three, 11110 four.
        // Zero marks a stray continuation byte or an impossible lead.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            // Skipping one byte rather than the whole sequence keeps a good character that follows
            // a broken one.
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
        bool good = true;
        for (int k = 1; k < len; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((n >> 6) != 2) {
                good = false;
                break;
            }
            c = (c << 6) | (n & 0x3f);
        }
        // The least value each length may encode, indexed by length. It refuses overlong forms: C0
        // AF would decode to 0x2F, a slash, although sanitize_file_name has already cut the name
        // at its slashes. Surrogates and values above 0x10FFFF fall out in the same test.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!good || c < least[len] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Needs no checks of its own, as decode lets through just the values that UTF-8 can hold.
std::string encode(const std::u32string &s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

template <class Pred> void trim(std::u32string &s, Pred drop) {
    while (!s.empty() && drop(s.back()))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && drop(s[start]))
        ++start;
    s.erase(0, start);
}

// Looks at the entry itself, not at a link's target, so a dangling link counts as a name already
// taken.
bool present(const fs::path &p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// A variable set to the empty string counts as unset.
std::optional<fs::path> env_path(const char *name) {
    const char *v = std::getenv(name);
    if (!v || !*v)
        return std::nullopt;
    return fs::path(v);
}

// The XDG_DOWNLOAD_DIR line of user-dirs.dirs: "$HOME/…" or an absolute path.
std::optional<fs::path> user_dirs_entry(const fs::path &home) {
    const fs::path config = env_path("XDG_CONFIG_HOME").value_or(home / ".config");
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        constexpr std::string_view key = "XDG_DOWNLOAD_DIR=\"";
        if (!std::string_view(line).starts_with(key))
            continue;
        const auto end = line.rfind('"');
        // With a lone opening quote rfind finds that quote, at index 17, while the value would
        // start at 18; this test keeps the length below from wrapping around.
        if (end == std::string::npos || end < key.size())
            return std::nullopt;
        std::string value = line.substr(key.size(), end - key.size());
        if (std::string_view(value).starts_with("$HOME")) {
            value = value.substr(5);
            if (value.empty() || value == "/")
                return std::nullopt; // the home folder itself means no download folder
            // relative_path drops the leading slash, without which the right side would replace
            // home altogether: "/Downloads" under /home/u gives /home/u/Downloads.
            return home / fs::path(value).relative_path();
        }
        if (!value.empty() && value.front() == '/')
            return fs::path(value);
        // The first matching line decides. None from here sends downloads_dir on to its
        // "Downloads" default.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<fs::path> downloads_dir() {
    const auto home = env_path("HOME");
    // A relative value is passed over, not resolved. An absolute one works even without HOME.
    if (auto xdg = env_path("XDG_DOWNLOAD_DIR"); xdg && xdg->is_absolute())
        return xdg;
    if (!home)
        return std::nullopt;
    if (auto entry = user_dirs_entry(*home))
        return entry;
    return *home / "Downloads";
}

// "a/..re:port?.pdf " is cut to "..re:port?.pdf ", loses its space, then the colon and question
// mark, then the leading dots: "report.pdf". The dots must go last, since removing a character can
// bring them to an end: ":..:" becomes ".." and then nothing. The fallback is returned as given,
// without cleaning.
std::string sanitize_file_name(std::string_view name, std::string_view fallback) {
    if (const auto cut = name.find_last_of("/\\"); cut != std::string_view::npos)
        name.remove_prefix(cut + 1);
    std::u32string s = decode(name);
    trim(s, space);
    std::erase_if(s, [](char32_t c) {
        return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == '"' || c == '*' || c == ':' || c == '<' ||
               c == '>' || c == '?' || c == '|';
    });
    trim(s, [](char32_t c) { return c == '.' || c == ' '; });
    if (s.empty())
        return std::string(fallback);
    return encode(s);
}

fs::path unused_path(const fs::path &dir, std::string_view name) {
    const fs::path first = dir / std::string(name);
    if (!present(first))
        return first;
    // The last dot splits the name, so "archive.tar.gz" becomes "archive.tar (2).gz". A dot in
    // first place starts no extension: ".profile" becomes ".profile (2)".
    const auto dot = name.rfind('.');
    const bool split = dot != std::string_view::npos && dot != 0;
    const std::string stem(split ? name.substr(0, dot) : name);
    const std::string ext(split ? name.substr(dot) : std::string_view());
    for (std::uint64_t n = 2;; ++n) {
        fs::path candidate = dir / (stem + " (" + std::to_string(n) + ")" + ext);
        if (!present(candidate))
            return candidate;
    }
}

std::optional<fs::path> download_destination(std::string_view suggested) {
    const auto dir = downloads_dir();
    if (!dir)
        return std::nullopt;
    return unused_path(*dir, sanitize_file_name(suggested, "download"));
}

bool is_attachment(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.front() == '\r' ||
                              value.front() == '\n' || value.front() == '\f'))
        value.remove_prefix(1);
    if (value.size() <= 9)
        return false;
    constexpr std::string_view word = "attachment";
    if (value.size() < word.size())
        return false;
    // Compares the leading word without regard to ASCII case and ignores what follows, so
    // "Attachment; filename=x" matches and "inline" does not.
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = value[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// The order matters: with downloads off even an attachment is allowed through to the view. With
// them on, a response is shown if the view can show it and it does not ask to be saved.
ResponsePolicy response_policy(bool downloads_enabled, bool can_show, std::string_view content_disposition,
                               std::string_view url, bool has_provider) {
    if (!downloads_enabled)
        return ResponsePolicy::Allow;
    if (can_show && !is_attachment(content_disposition))
        return ResponsePolicy::Allow;
    if (has_provider && url.size() > 12 && url.starts_with("zox-resource:"))
        return ResponsePolicy::LocalResource;
    return ResponsePolicy::Download;
}

std::string local_resource_name(std::string_view url) {
    // The query goes first because it may hold slashes of its own: "dir/a%2Ebin?p=x/y" must give
    // "a.bin", not "y".
    if (const auto cut = url.find_first_of("?#"); cut != std::string_view::npos)
        url = url.substr(0, cut);
    if (const auto slash = url.rfind('/'); slash != std::string_view::npos)
        url.remove_prefix(slash + 1);
    // The resource scheme escapes more than it must ("a%2Ebin").
    std::string out;
    for (std::size_t i = 0; i < url.size(); ++i) {
        auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        // An incomplete or non-hex escape is kept as written. Decoding comes after the cut at the
        // slash, so "%2F" puts a slash into the result; clean it before using it as a file name.
        if (url[i] == '%' && i + 2 < url.size() && hex(url[i + 1]) >= 0 && hex(url[i + 2]) >= 0) {
            out += static_cast<char>(hex(url[i + 1]) * 16 + hex(url[i + 2]));
            i += 2;
        } else {
            out += url[i];
        }
    }
    return out;
}

PartialFile::PartialFile(fs::path temp, fs::path destination)
    : temp_(std::move(temp)), destination_(std::move(destination)), live_(true) {}

// live_ marks the one object that owns the temporary file. Clearing it in the source keeps that
// object's destructor from deleting the file.
PartialFile::PartialFile(PartialFile &&o) noexcept
    : temp_(std::move(o.temp_)), destination_(std::move(o.destination_)),
      live_(std::exchange(o.live_, false)) {}

PartialFile &PartialFile::operator=(PartialFile &&o) noexcept {
    // Without this test a self-move would discard the object's own file.
    if (this != &o) {
        discard();
        temp_ = std::move(o.temp_);
        destination_ = std::move(o.destination_);
        live_ = std::exchange(o.live_, false);
    }
    return *this;
}

PartialFile::~PartialFile() {
    discard();
}

std::expected<PartialFile, std::string> PartialFile::beside(const fs::path &destination) {
    // The temporary file shares the destination's folder because rename cannot cross file systems.
    // A bare file name has no parent and uses the current folder.
    const fs::path dir = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 64; ++attempt) {
        // Sixteen hex digits and the closing zero; for "a.pdf" the name is ".a.pdf.", the digits
        // and ".part".
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        fs::path temp = dir / ("." + destination.filename().string() + "." + suffix + ".part");
        // Exclusive: never an existing file, never through a link someone left there.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::close(fd);
            return PartialFile(std::move(temp), destination);
        }
        // A name already taken is worth another try; other errors, such as a folder without write
        // permission, would just repeat.
        if (errno != EEXIST)
            return std::unexpected(std::string(std::strerror(errno)));
    }
    return std::unexpected(std::string("no free temporary name"));
}

std::expected<void, std::string> PartialFile::write(std::string_view bytes) {
    if (!live_)
        return std::unexpected(std::string("the download's file is gone"));
    // O_TRUNC makes every call replace what an earlier one wrote, so pass the whole content at
    // once. O_CREAT is left out: if the file has been removed, this fails instead of making a new
    // one.
    const int fd = ::open(temp_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::unexpected(std::string(std::strerror(errno)));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The message is taken before close, which may change errno.
            const std::string error = std::strerror(errno);
            ::close(fd);
            return std::unexpected(error);
        }
        // write may take fewer bytes than offered; the loop goes on from there.
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write as late as close, so its result counts too.
    if (::close(fd) != 0)
        return std::unexpected(std::string(std::strerror(errno)));
    return {};
}

std::expected<void, std::string> PartialFile::commit() {
    if (!live_)
        return std::unexpected(std::string("the download's file is gone"));
    // A failed rename leaves live_ set, so the temporary file is still cleaned up later.
    if (::rename(temp_.c_str(), destination_.c_str()) != 0)
        return std::unexpected(std::string(std::strerror(errno)));
    live_ = false;
    return {};
}

void PartialFile::discard() {
    if (!live_)
        return;
    // Cleared first, which makes a second discard, or the destructor after it, do nothing.
    live_ = false;
    ::unlink(temp_.c_str());
}

} // namespace zox_piece_webview::browsing
