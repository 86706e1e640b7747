#pragma once
// Thin operations for applications and automation: pictures of the window,
// how well the backend makes them, and the keyboard modifiers held.
#include "zox_spec/keys/modifiers.h"
#include "zox_spec/support/cap.h"

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace zox {

enum class WindowImage : std::uint8_t { Content, Chrome };

// PNG bytes of the window's content, or of the whole window with its frame.
std::expected<std::vector<std::uint8_t>, std::string> capture(WindowImage what);

zox_spec::Support window_image_support();

// The automation override when one is set, else the toolkit's state.
zox_spec::Modifiers modifiers();

} // namespace zox
