#pragma once
// The caller's handle on a document editor: commands and line jumps go
// through the editor's queue without waiting for the page; the status and the
// snapshot read what the editor's task last accepted.
#include "zox_piece_document_editor/document/document.h"
#include "zox_piece_document_editor/editor/event_queue.h"
#include "zox_piece_document_editor/editor/status.h"

#include "zox_reactive/signal.h"

#include <memory>
#include <source_location>

namespace zox_piece_document_editor {

// Shared by the controller's copies and the editor's task.
struct ControllerState {
    explicit ControllerState(std::source_location loc) : status(Status{}, loc) {}

    zox_reactive::Signal<Status> status;
    // The value last written, for reads once the signal's scope is gone.
    Status last;
    std::shared_ptr<Document> document;
    EventSender sender;

    // Writes only a value that differs from the current one.
    void set_status(Status next);
};

class EditorController {
public:
    // The status signal lives in the current scope.
    explicit EditorController(std::source_location loc = std::source_location::current());

    // Both do nothing once the editor's queue has closed.
    void go_to_line(std::uint64_t line) const;
    void execute(Command command) const;

    // Tracked read; starting until the page's first report.
    Status status() const;
    // The document as last accepted, with its revision; empty before the
    // controller was given to document_editor.
    Snapshot snapshot() const;

    const std::shared_ptr<ControllerState> &shared() const { return state_; }

private:
    std::shared_ptr<ControllerState> state_;
};

} // namespace zox_piece_document_editor
