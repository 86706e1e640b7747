#include "zox_core/frames/frames.h"

#include "zox_process/log/log.h"
#include "zox_process/storage/folders.h"
#include "zox_process/text/utf8.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zox_core::frames {

namespace fs = std::filesystem;

namespace {

constexpr const char *kTarget = "zox_core::frames";

void not_saved(const std::string &reason) {
    ZOX_LOG_AT(zox_process::log::Level::Debug, kTarget, "remembered window frame not saved: " + reason);
}

// Optional sign, digits, optional fraction and exponent; no "inf" or "nan".
std::optional<double> read_number(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return std::nullopt;
    // from_chars takes a minus but not a plus.
    std::string_view parsed = !text.empty() && text.front() == '+' ? digits : text;
    double value = 0.0;
    auto [end, ec] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
    if (ec != std::errc() || end != parsed.data() + parsed.size())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> split_tabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

std::string errno_text(const char *what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Writes through a temporary file that is synced and renamed over the target,
// so a crash leaves either the old file or the new one.
std::optional<std::string> write_atomically(const fs::path &path, const std::string &content) {
    fs::path temp = path;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno_text("cannot create the temporary file");
    std::size_t written = 0;
    while (written < content.size()) {
        ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::string reason = errno_text("cannot write");
            ::close(fd);
            ::unlink(temp.c_str());
            return reason;
        }
        written += std::size_t(n);
    }
    if (::fsync(fd) != 0) {
        std::string reason = errno_text("cannot sync");
        ::close(fd);
        ::unlink(temp.c_str());
        return reason;
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string reason = errno_text("cannot replace the file");
        ::unlink(temp.c_str());
        return reason;
    }
    return std::nullopt;
}

} // namespace

std::optional<fs::path> file_path() {
    std::optional<fs::path> folder = zox_process::storage::config_dir();
    if (!folder)
        return std::nullopt;
    return *folder / "zox-windows.txt";
}

std::vector<std::string> read_all() {
    std::optional<fs::path> path = file_path();
    if (!path)
        return {};
    std::ifstream in(*path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (!zox_process::utf8::is_valid(text))
        return {};
    std::vector<std::string> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (lf == std::string_view::npos)
            break;
        rest.remove_prefix(lf + 1);
    }
    return lines;
}

std::optional<std::pair<std::string, RememberedFrame>> parse(std::string_view line) {
    std::vector<std::string_view> fields = split_tabs(line);
    if (fields.size() < 6)
        return std::nullopt;
    double numbers[4];
    for (int i = 0; i < 4; ++i) {
        std::optional<double> value = read_number(fields[std::size_t(i) + 1]);
        if (!value)
            return std::nullopt;
        numbers[i] = *value;
    }
    if (!(numbers[2] > 0) || !(numbers[3] > 0))
        return std::nullopt;
    return std::pair{std::string(fields[0]),
                     RememberedFrame{numbers[0], numbers[1], numbers[2], numbers[3], fields[5] == "1"}};
}

std::optional<RememberedFrame> load(std::string_view key) {
    for (const std::string &line : read_all())
        if (auto entry = parse(line); entry && entry->first == key)
            return entry->second;
    return std::nullopt;
}

std::string format_number(double value) {
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, end);
}

void save(std::string_view key, const RememberedFrame &frame) {
    std::optional<fs::path> path = file_path();
    if (!path)
        return;
    // Such a key would split its own line and corrupt the others.
    if (key.find_first_of("\t\r\n") != std::string_view::npos) {
        not_saved("the key holds a TAB or a line break");
        return;
    }
    std::vector<std::string> kept;
    for (std::string &line : read_all()) {
        auto entry = parse(line);
        if (!entry || entry->first != key)
            kept.push_back(std::move(line));
    }
    kept.push_back(std::string(key) + '\t' + format_number(frame.x) + '\t' + format_number(frame.y) + '\t' +
                   format_number(frame.width) + '\t' + format_number(frame.height) + '\t' +
                   (frame.maximized ? "1" : "0"));
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    if (ec)
        return;
    std::string content;
    for (const std::string &line : kept)
        content += line + '\n';
    if (std::optional<std::string> failure = write_atomically(*path, content))
        not_saved(*failure);
}

bool on_screen(const zox_geometry::Rect &frame, const std::vector<zox_geometry::Rect> &monitors) {
    if (monitors.empty())
        return true;
    for (const zox_geometry::Rect &m : monitors) {
        double across = std::min(frame.x + frame.width, m.x + m.width) - std::max(frame.x, m.x);
        if (across < 64)
            continue;
        double down = std::min(frame.y + frame.height, m.y + m.height) - std::max(frame.y, m.y);
        if (down >= 32)
            return true;
    }
    return false;
}

} // namespace zox_core::frames
