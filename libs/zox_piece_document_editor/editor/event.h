#pragma once
// The entries of a document editor's queue: each batch of them becomes one
// "read" request to the page.
#include "zox_piece_document_editor/editor/command.h"

#include <cstdint>
#include <variant>

namespace zox_piece_document_editor {

namespace event {
// Ask the page for its state.
struct Wake {
    bool operator==(const Wake &) const = default;
};
struct Execute {
    Command command;
    bool operator==(const Execute &) const = default;
};
struct GoToLine {
    std::uint64_t line = 0;
    bool operator==(const GoToLine &) const = default;
};
struct Dark {
    bool dark = false;
    bool operator==(const Dark &) const = default;
};
} // namespace event

using Event = std::variant<event::Wake, event::Execute, event::GoToLine, event::Dark>;

} // namespace zox_piece_document_editor
