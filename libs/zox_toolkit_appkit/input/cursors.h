#pragma once
// The cursor table: each kind's CSS cursor name, and the name to fall back to
// where a theme may lack it.
#include "zox_spec/toolkit/view_state.h"

#include <optional>

namespace zox_toolkit_appkit::input {

struct CursorLook {
    const char *name = nullptr; // null: the view shows no cursor of its own
    const char *fallback = nullptr;
    friend bool operator==(const CursorLook &, const CursorLook &) = default;
};

CursorLook cursor_look(const zox_spec::Cursor &cursor);

} // namespace zox_toolkit_appkit::input
