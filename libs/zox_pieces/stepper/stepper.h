#pragma once
// The stepper is the toolkit's own piece ("zox.piece.stepper"); callers ask before choosing it.
#include "zox_spec/support/cap.h"

namespace zox_pieces::stepper {

// Unsupported is reported as composed.
zox_spec::Support support();

} // namespace zox_pieces::stepper
