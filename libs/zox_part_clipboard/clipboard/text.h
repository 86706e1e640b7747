#pragma once
// Plain text on the general pasteboard.
#include <optional>
#include <string>
#include <string_view>

namespace zox_part_clipboard {

std::optional<std::string> get_text();
bool has_text();
// Puts the text on the pasteboard in place of what it held; false when the
// pasteboard refused it, in which case the previous content stays.
bool set_text(std::string_view text);

} // namespace zox_part_clipboard
