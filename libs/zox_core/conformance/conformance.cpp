#include "zox_core/conformance/conformance.h"

#include "zox_core/state/tls_root.h"

namespace zox_core::conformance {

void capture_opened_urls() {
    tls().conformance.opened.emplace();
}

std::optional<std::vector<std::string>> take_opened_urls() {
    return std::exchange(tls().conformance.opened, std::nullopt);
}

bool intercept_open_url(std::string_view url) {
    auto &opened = tls().conformance.opened;
    if (!opened)
        return false;
    opened->emplace_back(url);
    return true;
}

} // namespace zox_core::conformance
