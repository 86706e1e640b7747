#pragma once
// The editor's File, Edit and View menus. Every editor item sends the page the
// call "command" with its key and leaves the rest to the page; the standard
// entries (close window, cut, copy, paste, select all) are the toolkit's.
#include "zox_pieces/menus/menu_entry.h"

#include "zox_piece_webview/channel/web_channel.h"

#include <vector>

namespace zoxapp {

std::vector<zox_pieces::MenuEntry> menus(zox_piece_webview::WebChannel channel);

} // namespace zoxapp
