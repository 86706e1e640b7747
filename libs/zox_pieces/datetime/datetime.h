#pragma once
// Date and time pickers are the toolkit's own pieces; callers ask before choosing them.
#include "zox_spec/support/cap.h"

namespace zox_pieces::datetime {

// Unsupported is reported as composed.
zox_spec::Support support();

} // namespace zox_pieces::datetime
