/*
 * Builds the editor's web view from the packaged assets, with one callback that ignores the
 * address for both link kinds.
 */
#include "zox_piece_document_editor/site/editor_site.h"

namespace zox_piece_document_editor {

zox_piece_webview::WebView editor_site() {
    auto handled = [](const std::string &) { return zox_piece_webview::LinkPolicy::Handled; };
    return zox_piece_webview::web_view_inline(kAssetDir).on_external_link(handled).on_app_link(handled);
}

} // namespace zox_piece_document_editor
