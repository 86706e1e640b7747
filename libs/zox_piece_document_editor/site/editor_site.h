#pragma once
// The packaged editor page in a web view, with every link kept from leaving it.
#include "zox_piece_webview/piece/web_view.h"

#include <string_view>

namespace zox_piece_document_editor {

inline constexpr std::string_view kAssetDir = "zox-piece-document-editor";

// The web view on the asset directory's "index.html"; both link callbacks
// answer Handled, so a link neither navigates the view nor opens elsewhere.
zox_piece_webview::WebView editor_site();

} // namespace zox_piece_document_editor
