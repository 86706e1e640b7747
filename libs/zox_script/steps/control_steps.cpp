// Arms that operate controls through their semantic events, and the web view.
#include "zox_script/steps/arms.h"

#include "zox_core/app/app.h"
#include "zox_core/piece_ops/piece_ops.h"
#include "zox_core/tree/tree_access.h"

#include "zox_localization_ui/text/localized_text.h"
#include "zox_reactive/batch.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <utility>

namespace zox_script::arms {

namespace {

// Turns the outcome of emit into a reply, passing its error on unchanged, so an arm can end with
// the event it sends.
Reply emitted(std::string_view id, zox_spec::Event event) {
    if (auto sent = emit(id, std::move(event)); !sent)
        return sent.error();
    return Reply::success();
}

} // namespace

// Feeds the arguments to the localized text one by one. Numbers of either JSON kind go in as
// double, strings as they are, and anything else as its JSON text, so true becomes the string
// "true".
std::string format_key(std::string_view key, const std::optional<zox_script_protocol::Args> &args) {
    auto text = zox_localization_ui::tr(key);
    if (args) {
        for (const auto &[name, value] : *args) { // the map is sorted by name
            if (value.is_number())
                text = std::move(text).arg(name, value.get<double>());
            else if (value.is_string())
                text = std::move(text).arg(name, value.get<std::string>());
            else
                text = std::move(text).arg(name, value.dump());
        }
    }
    return text.format();
}

Reply arm(const s::Submit &op, std::uint32_t) {
    return emitted(op.id, zox_spec::Event::Submit{});
}

// Goes through synthesize_text rather than a semantic event, and flushes so that the next step
// sees the effects. As with AssertText, a key wins over literal text, and with neither the text is
// empty.
Reply arm(const s::Input &op, std::uint32_t) {
    std::string text = op.key ? format_key(*op.key, op.args) : op.text.value_or("");
    auto node = find(op.id);
    if (!node)
        return node.error();
    zox_core::app::synthesize_text(*node, text);
    zox_reactive::flush_sync();
    return Reply::success();
}

// Sends the pair of events that a finished adjustment consists of, changing and then committed,
// with the same value. If the first cannot be sent, the commit is not attempted.
Reply arm(const s::SetValue &op, std::uint32_t) {
    if (auto sent = emit(op.id, zox_spec::Event::ValueChanging{op.value}); !sent)
        return sent.error();
    return emitted(op.id, zox_spec::Event::ValueCommitted{op.value});
}

Reply arm(const s::Toggle &op, std::uint32_t) {
    if (op.value)
        return emitted(op.id, zox_spec::Event::Toggle{*op.value});
    // Without an explicit value the current state is probed and inverted, so running the step
    // twice may bring the control back to where it began. A step with a value skips the probe.
    auto p = probe(op.id);
    if (!p)
        return p.error();
    return emitted(op.id, zox_spec::Event::Toggle{!p->state});
}

Reply arm(const s::Activate &op, std::uint32_t) {
    return emitted(op.id, zox_spec::Event::Activate{op.index});
}

Reply arm(const s::Select &op, std::uint32_t) {
    // With if_present set, an element that is absent after settling makes the step succeed without
    // selecting anything.
    if (op.if_present) {
        auto absent = absent_after_settling(op.id);
        if (!absent)
            return absent.error();
        if (*absent)
            return Reply::success();
    }
    auto node = find(op.id);
    if (!node)
        return node.error();
    auto p = probe(op.id);
    if (!p)
        return p.error();
    auto kind = zox_core::with_tree([&](zox_core::TreeOps &t) {
        auto k = t.node_kind(*node);
        return k ? std::string(*k) : std::string();
    });
    // The range is checked for pickers alone; for other kinds the index is passed on as given.
    // With three options 0 to 2 are accepted, and a picker without options rejects every index.
    // The test for a negative index must precede the cast, which would turn it into a huge
    // unsigned number.
    if (kind == "zox.picker" && (op.index < 0 || std::uint64_t(op.index) >= p->options.size()))
        return Reply::fail("select " + in_quotes(op.id) + ": index " + std::to_string(op.index) +
                               " is out of range for " + std::to_string(p->options.size()) + " options",
                           false);
    return emitted(op.id, zox_spec::Event::Select{op.index});
}

namespace {

// One evaluation spans several polls of the same step: the completion fills
// the shared cell, a later poll consumes it.
using EvalResult = std::expected<std::string, std::string>;

// The cell is shared between this entry and the completion callback, and stays empty until the
// engine answers. Because the callback holds its own reference, the cell outlives an entry that is
// erased first.
struct PendingEval {
    std::uint32_t polls = 0;
    std::shared_ptr<std::optional<EvalResult>> cell;
};

// Keyed by element id and script. The map belongs to one thread, so the polls of a step must run
// on the same thread to find their pending evaluation.
std::map<std::pair<std::string, std::string>, PendingEval> &web_evals() {
    thread_local std::map<std::pair<std::string, std::string>, PendingEval> evals;
    return evals;
}

// A JSON string literal is decoded; any other text is taken as it is.
std::string result_text(const std::string &raw) {
    // With exceptions turned off, text that is not JSON comes back as a discarded value and is
    // then returned raw. The text 42 parses as a number and also stays raw.
    auto parsed = nlohmann::json::parse(raw, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_string())
        return parsed.get<std::string>();
    return raw;
}

} // namespace

// The first poll sends the script and reports that it is waiting, later polls look at the cell,
// and the one that finds an answer consumes it and checks the expectations.
Reply arm(const s::WebEval &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    const std::string who = "web_eval " + in_quotes(op.id);
    auto key = std::make_pair(op.id, op.script);
    auto &evals = web_evals();
    auto it = evals.find(key);
    if (it == evals.end()) {
        auto cell = std::make_shared<std::optional<EvalResult>>();
        bool started = zox_core::piece_ops::piece_operation(
            *node, "zox.webview.eval", op.script, [cell](EvalResult result) { *cell = std::move(result); });
        if (!started)
            return Reply::fail(who + ": not a web view (or no webview piece registered an evaluator)", false);
        // Even an answer given at once is read by the next poll.
        evals.insert_or_assign(key, PendingEval{0, std::move(cell)});
        return Reply::fail(who + ": awaiting the engine", true);
    }
    if (!*it->second.cell) {
        // The count starts at 0 when the script is sent. Twenty-five empty polls keep the entry,
        // the twenty-sixth drops it. An answer that comes later fills a cell that no entry refers
        // to.
        if (++it->second.polls > 25)
            evals.erase(it); // the next poll sends the script again
        return Reply::fail(who + ": awaiting the engine", true);
    }
    EvalResult result = std::move(**it->second.cell);
    // Erased before the result is judged, so after an error or a mismatch the next poll evaluates
    // the script afresh instead of reading the same answer again.
    evals.erase(it);
    if (!result)
        return Reply::fail(who + ": " + result.error(), true);
    std::string text = result_text(*result);
    if (op.contains && text.find(*op.contains) == std::string::npos)
        return Reply::fail(
            who + ": result " + in_quotes(text) + " does not contain " + in_quotes(*op.contains), true);
    if (op.text && text != *op.text)
        return Reply::fail(who + ": result " + in_quotes(text) + ", expected " + in_quotes(*op.text), true);
    return Reply::success();
}

} // namespace zox_script::arms
