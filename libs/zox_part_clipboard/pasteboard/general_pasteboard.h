#pragma once
// The process's general pasteboard, installed by the backend, and the one lock
// that serialises every access to it.
#include "zox_part_clipboard/pasteboard/pasteboard.h"

#include <functional>
#include <memory>

namespace zox_part_clipboard {

// Replaces the general pasteboard; nothing uninstalls it. Safe from any thread.
void install_pasteboard(std::shared_ptr<Pasteboard> pasteboard);

namespace detail {

// Runs `f` with the general pasteboard (null when none is installed) while
// holding the pasteboard lock.
void with_pasteboard(const std::function<void(Pasteboard *)> &f);

} // namespace detail

} // namespace zox_part_clipboard
