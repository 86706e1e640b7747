/*
 * Splits a URI list into lines and turns each file URL into a decoded path, giving up on the whole
 * list at the first line it cannot accept. The UTF-8 check sees the list before percent-decoding,
 * which is why a decoded path may still hold other bytes.
 */
#include "zox_spec/transfer/uri_list.h"
#include "zox_process/text/percent.h"
#include "zox_process/text/trim.h"
#include "zox_process/text/utf8.h"

#include <string_view>

namespace zox_spec::transfer {

namespace {

std::optional<std::string> path_of(std::string_view line) {
    constexpr std::string_view kScheme = "file://";
    if (!line.starts_with(kScheme) || line.size() == kScheme.size())
        return std::nullopt;
    std::string_view rest = line.substr(kScheme.size());
    // Drops 9 of the 10 matched characters to keep the slash: "localhost/a" becomes "/a".
    if (rest.starts_with("localhost/"))
        rest.remove_prefix(9);
    if (!rest.starts_with('/'))
        return std::nullopt;
    if (rest.find_first_of("#?") != std::string_view::npos)
        return std::nullopt;
    return zox_process::text::percent_decoded(rest);
}

} // namespace

std::optional<std::vector<std::string>> file_paths(std::span<const std::uint8_t> uri_list) {
    std::string_view text(reinterpret_cast<const char *>(uri_list.data()), uri_list.size());
    if (!zox_process::utf8::is_valid(text))
        return std::nullopt;
    std::vector<std::string> paths;
    std::size_t start = 0;
    // A trailing newline leaves start equal to the size; that last, empty line is skipped and ends
    // the loop.
    while (start <= text.size()) {
        std::size_t feed = text.find('\n', start);
        std::size_t end = feed == std::string_view::npos ? text.size() : feed;
        std::string_view line = zox_process::text::trim_white_space(text.substr(start, end - start));
        if (!line.empty() && line.front() != '#') {
            // Checked before adding, so the 256th path fits and a 257th refuses the list.
            if (paths.size() == kMaxFilePaths)
                return std::nullopt;
            auto path = path_of(line);
            if (!path)
                return std::nullopt;
            paths.push_back(std::move(*path));
        }
        if (feed == std::string_view::npos)
            break;
        start = feed + 1;
    }
    if (paths.empty())
        return std::nullopt;
    return paths;
}

} // namespace zox_spec::transfer
