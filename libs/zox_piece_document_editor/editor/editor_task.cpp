/*
 * Runs an editor's life on its page: probe until the script is there, send the text in batches,
 * mount it, then turn queued events into reads. Each step awaits the answer to the one before, so
 * this task has one request under way at a time. Answers to mount and read both pass through
 * take_report, which applies the page's edits and runs the chosen actions. A failed step sets a
 * last status and ends the task.
 */
#include "zox_piece_document_editor/editor/editor_task.h"

#include "zox_piece_document_editor/editor/requests.h"

#include "zox_core/present/task.h"

#include <vector>

namespace zox_piece_document_editor {

namespace {

using Outcome = std::expected<std::string, std::string>;

// Applies one report; false when the task must end (the status says why).
bool take_report(const Outcome &answer, ControllerState &state, const EditorOptions &options) {
    if (!answer) {
        state.set_status(status::Unavailable{});
        return false;
    }
    auto update = read_update(*answer);
    // The order matters: apply sees only a report that could be read, and its refusal ends the
    // task too.
    if (!update || !state.document->apply(update->position.revision, update->transactions)) {
        state.set_status(status::OutOfStep{});
        return false;
    }
    state.set_status(status::Ready{update->position});
    // The indices come from the page, so they are checked: with two custom entries, index 2 is
    // skipped. Actions run after apply and therefore see the edits.
    for (std::uint64_t index : update->actions) {
        if (index < options.custom.size() && options.custom[index].action)
            options.custom[index].action(state.document);
    }
    return true;
}

} // namespace

zox_async::Async<void> run_editor(std::shared_ptr<PageScript> page, std::shared_ptr<ControllerState> state,
                                  std::shared_ptr<const EditorOptions> options, EventReceiver events,
                                  std::function<bool()> dark) {
    co_await zox_core::present::sleep(1);
    // The walk below holds this snapshot, whatever happens to the document meanwhile.
    const Snapshot mounted = state->document->snapshot();

    for (int attempt = 1;; ++attempt) {
        const Outcome probe = co_await page->eval(std::string(kProbeScript));
        if (probe && *probe == "true")
            break;
        // Tested before sleeping, so 300 probes have 299 pauses of 100 ms between them, about 30
        // seconds plus the evaluations.
        if (attempt == kProbeTries) {
            state->set_status(status::Unavailable{});
            co_return;
        }
        co_await zox_core::present::sleep(kProbeIntervalMs);
    }

    if (!co_await page->eval(request_script(begin_request(*options, mounted.revision, dark())))) {
        state->set_status(status::Unavailable{});
        co_return;
    }
    std::string batch;
    for (auto it = mounted.rope.begin(); it != mounted.rope.end(); ++it) {
        batch.append(*it);
        // Chunks are never split, so a batch may pass the limit of 131072 bytes: 131000 held plus
        // a chunk of 4000 goes out as 135000.
        if (batch.size() < kAppendBatchBytes)
            continue;
        if (!co_await page->eval(request_script(append_request(std::exchange(batch, std::string()))))) {
            state->set_status(status::Unavailable{});
            co_return;
        }
    }
    // Sends the remainder; an empty document gets no append at all.
    if (!batch.empty() && !co_await page->eval(request_script(append_request(std::move(batch))))) {
        state->set_status(status::Unavailable{});
        co_return;
    }
    if (!take_report(co_await page->eval(request_script(mount_request(mounted.revision))), *state, *options))
        co_return;

    for (;;) {
        std::optional<Event> first = co_await events.next();
        if (!first)
            co_return;
        std::vector<Event> batch_events{std::move(*first)};
        // Whatever is already queued joins this batch, so a burst of events costs one round trip.
        while (auto more = events.try_next())
            batch_events.push_back(std::move(*more));
        const auto request = read_request(batch_events, state->document->revision());
        if (!take_report(co_await page->eval(request_script(request)), *state, *options))
            co_return;
    }
}

zox_async::Async<void> run_ticker(EventSender sender) {
    for (;;) {
        co_await zox_core::present::sleep(kTickMs);
        if (!sender.send(event::Wake{}))
            co_return;
    }
}

} // namespace zox_piece_document_editor
