#pragma once
// The application's root piece: the editor page in its web view, with the
// page's requests, streams, start-up, reset, theme and close handshake wired.
#include "zoxapp/root/editor.h"

#include "zox_core/build/piece.h"

#include <functional>

namespace zoxapp {

// How a window that stays open ends a pending Quit; the backend sets it.
void set_quit_cancel(std::function<void()> cancel);

zox_core::AnyPiece root();

} // namespace zoxapp
