/*
 * Wires one editor together: the queue, the controller's shared state, two tasks, a dark-mode
 * watcher and the web view. Controller calls, page messages, ticks and dark-mode changes all
 * become events on that queue, which the main task drains. A cleanup on the current scope ends
 * both tasks.
 */
#include "zox_piece_document_editor/editor/document_editor.h"

#include "zox_piece_document_editor/editor/editor_task.h"
#include "zox_piece_document_editor/site/editor_site.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/present/task.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"

namespace zox_piece_document_editor {

zox_piece_webview::WebView document_editor(std::shared_ptr<Document> document, EditorController controller,
                                           EditorOptions options) {
    zox_piece_webview::JsHandle js;
    auto [sender, receiver] = event_queue();
    const auto &state = controller.shared();
    // Filled in before the main task is created, because run_editor takes its first snapshot from
    // state->document.
    state->document = std::move(document);
    state->sender = sender;

    auto main = zox_core::present::task(
        run_editor(js_page_script(js), state, std::make_shared<const EditorOptions>(std::move(options)),
                   std::move(receiver),
                   [] { return zox_reactive::untrack([] { return zox_core::appearance::dark_mode(); }); }));
    auto ticker = zox_core::present::task(run_ticker(sender));
    (void)zox_reactive::watch([] { return zox_core::appearance::dark_mode(); },
                              [sender](bool dark) { sender.send(event::Dark{dark}); });
    // Aborting the main task drops its receiver, which closes the queue for every sender.
    zox_reactive::Scope::current().on_cleanup([main, ticker] {
        main.abort();
        ticker.abort();
    });
    return editor_site().js(js).on_script_message(
        std::string(kMessageHandler), [sender](const zox_piece_webview::navigation::ScriptMessage &) {
            // The message's content is ignored; it merely wakes the main task, which then asks the
            // page for its state.
            sender.send(event::Wake{});
            return std::optional<std::string>();
        });
}

} // namespace zox_piece_document_editor
