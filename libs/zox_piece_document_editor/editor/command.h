#pragma once
// The page editor's own actions, as their JSON texts name them.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace zox_piece_document_editor {

enum class Command { Undo, Redo, AddCursor, SingleCursor, Duplicate, Comment, SelectAll, Menu };

// The named commands in the order the page's action menu lists them by default.
inline constexpr std::array<Command, 7> kNamedCommands{
    Command::Undo,      Command::Redo,    Command::AddCursor, Command::SingleCursor,
    Command::Duplicate, Command::Comment, Command::SelectAll};

// "undo", "redo", "addCursor", "singleCursor", "duplicate", "comment", "selectAll", "menu".
std::string_view command_text(Command command);
std::optional<Command> command_from_text(std::string_view text);

// The list the page's action menu shows: "menu" values dropped, and the seven
// named commands when nothing is left.
std::vector<Command> menu_items(const std::vector<Command> &commands);

} // namespace zox_piece_document_editor
