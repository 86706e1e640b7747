#pragma once
// The document editor's two tasks on the main-thread executor. The main task
// probes the page, mounts the document into it, then serves the event queue:
// every batch of events becomes one "read", whose report brings the document
// in step. The ticker wakes it every couple of seconds.
#include "zox_piece_document_editor/editor/editor_controller.h"
#include "zox_piece_document_editor/editor/editor_options.h"
#include "zox_piece_document_editor/editor/page_script.h"

#include "zox_async/coro/async.h"

#include <memory>

namespace zox_piece_document_editor {

// Ends with the status unavailable or out of step, or when the queue closes;
// the document keeps the last accepted report. `dark` is read once, for "begin".
zox_async::Async<void> run_editor(std::shared_ptr<PageScript> page, std::shared_ptr<ControllerState> state,
                                  std::shared_ptr<const EditorOptions> options, EventReceiver events,
                                  std::function<bool()> dark);

// Puts a wake event on the queue every kTickMs until the queue has closed.
zox_async::Async<void> run_ticker(EventSender sender);

} // namespace zox_piece_document_editor
