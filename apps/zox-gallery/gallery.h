#pragma once
// The gallery: a small window of the widget library's pieces. Its test build
// shows the running conformance case's page in place of the pieces.
#include "zox_core/build/piece.h"

namespace zox_gallery {

// The gallery as it ships: a few pieces with their state.
zox_core::AnyPiece root();
// The window of the test build: the test host's stage over the whole window.
zox_core::AnyPiece test_root();

} // namespace zox_gallery
