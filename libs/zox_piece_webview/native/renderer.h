#pragma once
// The web view's native half: realises "zox.piece.webview" nodes as WebKitGTK
// views and answers the "zox-resource" scheme from the views' own providers.
#include "zox_spec/render/renderer.h"

#include <string>
#include <vector>

namespace zox_toolkit_appkit {
class AppKit;
}

namespace zox_piece_webview::native {

zox_spec::Renderer<zox_toolkit_appkit::AppKit> web_view_renderer();
// Registers the renderer with the backend and the scheme responder once.
void install(zox_toolkit_appkit::AppKit &appkit);
// Turns the engine's spell checker on for every view of the process, with those
// of the languages (enchant names, "en_US") that have a dictionary; returns
// them, and none leaves it off. Pages check only where spellcheck asks.
std::vector<std::string> check_spelling(const std::vector<std::string> &languages);
// The pages' languages (BCP 47 tags, most wanted first) for every view of the
// process: navigator.language and Intl's default locale follow them.
void set_languages(const std::vector<std::string> &languages);
// For a program whose first window shows a page: once this launch is the
// running instance, the engine's process starts while the window is built,
// and the first page view takes it.
void start_page_process_early();

} // namespace zox_piece_webview::native
