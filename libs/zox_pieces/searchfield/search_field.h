#pragma once
// The search field is the toolkit's own piece ("zox.piece.searchfield"); callers
// ask whether it has one before choosing it.
#include "zox_spec/support/cap.h"

namespace zox_pieces::searchfield {

// As the toolkit answers.
zox_spec::Support support();

} // namespace zox_pieces::searchfield
