#pragma once
// Linux has no share picker: what the application asked to share last, and
// its own share actions, are kept for automation and tests, and never shown.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

struct ShareRequest {
    std::string url;
    std::string text;
    std::vector<std::pair<std::string, std::uint64_t>> actions; // label, menu action id
};

void share_remember(ShareRequest request);
std::optional<ShareRequest> last_share();

} // namespace platform::appkit
