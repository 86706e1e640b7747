#pragma once
// What the caller chooses for a document editor: its own menu entries, the
// page editor's commands, highlighted identifiers, language and flags.
#include "zox_piece_document_editor/editor/command.h"
#include "zox_piece_document_editor/editor/language.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zox_piece_document_editor {

class Document;

// An extra entry of the page's action menu; choosing it calls the action with
// the shared document, on the main thread, after the page's edits up to that
// choice were applied.
struct MenuAction {
    std::string label;
    std::function<void(const std::shared_ptr<Document> &)> action;
};

struct EditorOptions {
    // Identifiers the page marks wherever they occur.
    std::vector<std::string> highlights;
    std::vector<MenuAction> custom;
    // The page editor's commands offered in its action menu.
    std::vector<Command> menu_items;
    // The editor's accessible label; the catalog's "editor_label" when none.
    std::optional<std::string> label;
    Language language;
    bool wrap = false;
    bool spellcheck = false;
};

} // namespace zox_piece_document_editor
