#pragma once
// The web view's native half: realises "zox.piece.webview" nodes as WebKitGTK
// views and answers the "zox-resource" scheme from the views' own providers.
#include "zox_spec/render/renderer.h"

namespace zox_toolkit_appkit {
class AppKit;
}

namespace zox_piece_webview::native {

zox_spec::Renderer<zox_toolkit_appkit::AppKit> web_view_renderer();
// Registers the renderer with the backend and the scheme responder once.
void install(zox_toolkit_appkit::AppKit &appkit);

} // namespace zox_piece_webview::native
