#pragma once
// A complete text editor as one piece: the packaged editor page in a web
// view, the document mounted into it and kept in step with every edit the page
// reports, and a controller for the caller.
#include "zox_piece_document_editor/document/document.h"
#include "zox_piece_document_editor/editor/editor_controller.h"
#include "zox_piece_document_editor/editor/editor_options.h"

#include "zox_piece_webview/piece/web_view.h"

#include <memory>

namespace zox_piece_document_editor {

// The page's script messages to this handler ask the editor to read its state.
inline constexpr std::string_view kMessageHandler = "editor";

// Starts the editor's tasks in the current scope; disposing the scope stops
// them and closes the controller's queue. The document is the shared one the
// menu actions are given.
zox_piece_webview::WebView document_editor(std::shared_ptr<Document> document, EditorController controller,
                                           EditorOptions options);

} // namespace zox_piece_document_editor
