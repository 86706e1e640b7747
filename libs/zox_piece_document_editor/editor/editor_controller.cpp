/*
 * Turns the caller's commands and line jumps into queue events, and answers status and snapshot
 * from the state shared with the editor's task.
 */
#include "zox_piece_document_editor/editor/editor_controller.h"

namespace zox_piece_document_editor {

void ControllerState::set_status(Status next) {
    // A read that reports an unchanged position stops here, so regular ticks do not notify the
    // signal's readers.
    if (next == last)
        return;
    // Copied first, because next is moved from below.
    last = next;
    // A signal whose scope was disposed takes no write; `last` still answers.
    if (status.is_alive())
        status.set(std::move(next));
}

EditorController::EditorController(std::source_location loc)
    : state_(std::make_shared<ControllerState>(loc)) {}

void EditorController::go_to_line(std::uint64_t line) const {
    state_->sender.send(event::GoToLine{line});
}

void EditorController::execute(Command command) const {
    state_->sender.send(event::Execute{command});
}

Status EditorController::status() const {
    if (auto value = state_->status.try_with([](const Status &s) { return s; }))
        return *value;
    return state_->last;
}

Snapshot EditorController::snapshot() const {
    if (!state_->document)
        return {};
    return state_->document->snapshot();
}

} // namespace zox_piece_document_editor
