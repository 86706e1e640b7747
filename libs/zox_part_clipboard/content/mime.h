#pragma once
// MIME types of clipboard content and the pasteboard types they are kept under.
#include <string_view>

namespace zox_part_clipboard {

// Shorter than 256 bytes, exactly one "/" that is neither first nor last, and only
// ASCII letters, digits and ! # $ & + - . / ^ _ (so no parameters).
bool valid_mime(std::string_view text);

// The pasteboard type for a MIME type: the system's name for the well-known
// types (exact, case-sensitive match), else the MIME type unchanged.
std::string_view pasteboard_type(std::string_view mime);

// The pasteboard type that holds plain text.
inline constexpr std::string_view kTextType = "public.utf8-plain-text";

} // namespace zox_part_clipboard
