#pragma once
// Document ids on inline-HTML addresses, which script messages are accepted, and
// the base addresses inline HTML may name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_piece_webview::navigation {

std::optional<std::uint64_t> document_id(std::string_view url);
std::string tagged(std::string_view url, std::uint64_t id);

struct ScriptMessage {
    std::string name;
    std::string payload;
    std::string origin;
    bool main_frame = false;
};

struct MessagePolicy {
    bool main_frame_only = false;
    std::optional<std::vector<std::string>> origins;
    bool accepts(std::string_view origin, bool main_frame) const;
};

// The text itself when it is an absolute http(s) URL without credentials.
std::optional<std::string> validated_base(std::string_view text);

// The serialised origin of an http(s) URL (scheme, host, a non-default port), if it parses.
struct ParsedUrl {
    std::string scheme; // lower case
    std::string host;   // lower case
    std::optional<std::uint16_t> port;
    bool has_user = false;
    bool has_password = false;
    std::string path;
};
std::optional<ParsedUrl> parse_url(std::string_view text);

// A crashed page is loaded again at most once in this many seconds; a second
// crash inside the window is reported instead, so a page that always crashes
// does not reload forever.
class ReloadLimit {
public:
    static constexpr double kWindowSecs = 10.0;
    // True when a reload may run now (and counts it).
    bool allow(double now_secs);

private:
    std::optional<double> last_;
};

} // namespace zox_piece_webview::navigation
