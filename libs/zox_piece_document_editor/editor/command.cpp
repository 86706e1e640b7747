/*
 * Converts commands to and from their JSON texts through one table indexed by enum value, and
 * filters the list offered in the action menu.
 */
#include "zox_piece_document_editor/editor/command.h"

#include <algorithm>

namespace zox_piece_document_editor {

namespace {
// Must keep the order of Command's enumerators, since both conversions go by position: "addCursor"
// at index 2 is Command::AddCursor.
constexpr std::array<std::string_view, 8> kTexts{"undo",      "redo",    "addCursor", "singleCursor",
                                                 "duplicate", "comment", "selectAll", "menu"};
}

std::string_view command_text(Command command) {
    return kTexts[static_cast<std::size_t>(command)];
}

std::optional<Command> command_from_text(std::string_view text) {
    const auto it = std::find(kTexts.begin(), kTexts.end(), text);
    if (it == kTexts.end())
        return std::nullopt;
    return static_cast<Command>(it - kTexts.begin());
}

std::vector<Command> menu_items(const std::vector<Command> &commands) {
    std::vector<Command> out;
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(out),
                 [](Command c) { return c != Command::Menu; });
    // A list holding nothing but Menu gets the defaults too, just like an empty one.
    if (out.empty())
        out.assign(kNamedCommands.begin(), kNamedCommands.end());
    return out;
}

} // namespace zox_piece_document_editor
