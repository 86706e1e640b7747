#pragma once
// What a running conformance case captures instead of letting it happen.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_core::conformance {

// From now on opened URLs are captured on this thread instead of opened.
void capture_opened_urls();
// Ends the capture and hands over what it caught; none when nothing captured.
std::optional<std::vector<std::string>> take_opened_urls();
// Appends the URL and answers true while a capture runs.
bool intercept_open_url(std::string_view url);

} // namespace zox_core::conformance
