/*
 * Turns user events and route changes into a list of steps, kept per thread, and renders it as
 * YAML. An event goes from on_event through step_for to Recorder::push, a route change from on_nav
 * to push or replace_last; flush then updates the text and hands it to the sink and the file.
 * Recording and action logging share one pair of observers, which goes away when neither is on.
 * The steps outlive stop, so script and save keep working until the next start or clear.
 */
#include "zox_script/record/recorder.h"

#include "zox_script/record/annotate.h"
#include "zox_script/record/recording_file.h"
#include "zox_script/record/recording_text.h"

#include "zox_script_protocol/format/script.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/nav/nav.h"
#include "zox_core/tree/tree_functions.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_process/text/debug_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>

namespace zox_script::record {

namespace {

namespace s = zox_script_protocol::steps;

// `steps` and `labels` run in parallel: whatever changes one must change the other at the same
// index. Any change to an entry must also lower stale_from to it, or flush would publish the old
// text.
struct Recorder {
    // Pump generation of the latest recorded tap or selection, by which on_nav tells whether a
    // route change came from it; empty after other recorded steps.
    std::optional<std::uint64_t> input_gen;
    std::vector<Step> steps;
    std::string exclude;
    std::vector<std::optional<std::string>> labels;
    std::optional<RecordingFile> file;
    // Id of the last plain tap, kept to drop the positioned tap that reports the same click.
    std::optional<std::string> last_tap;
    std::optional<zox_reactive::Signal<std::string>> sink;
    RecordingText text;
    // The first step whose entry in `text` is out of date.
    std::size_t stale_from = 0;
    bool recording = false;
    bool logging_actions = false;

    void push(Step step, std::optional<std::string> label);
    void replace_last(Step step, std::optional<std::string> label);
    void reset();
    void flush();
};

struct Slots {
    std::optional<zox_reactive::Signal<bool>> flag;
    std::optional<zox_reactive::Signal<std::uint64_t>> version;
    zox_process::BorrowCell<Recorder> rec;
};

// One set per thread: a call from another thread would see its own, empty recorder.
Slots &slots() {
    thread_local Slots s;
    return s;
}

// Each access to the recorder goes through this borrow. Callers that need data afterwards take it
// out by value, as steps() does with its copy.
template <class F> decltype(auto) with_rec(F &&f) {
    return slots().rec.with_mut(std::forward<F>(f));
}

// Made on first use in the root scope, and again should the thread's runtime be renewed.
zox_reactive::Signal<bool> flag() {
    auto &slot = slots().flag;
    if (!slot || !slot->is_alive())
        slot = zox_reactive::Signal<bool>::global(false);
    return *slot;
}

zox_reactive::Signal<std::uint64_t> version_signal() {
    auto &slot = slots().version;
    if (!slot || !slot->is_alive())
        slot = zox_reactive::Signal<std::uint64_t>::global(0);
    return *slot;
}

void bump_version() {
    version_signal().update([](std::uint64_t &v) { ++v; });
}

// The pointer refers into `step` and lasts no longer than it does. Null marks a kind without an id
// here, which push then cannot match by id.
const std::string *id_of_step(const Step &step) {
    return std::visit(
        [](const auto &op) -> const std::string * {
            using Op = std::decay_t<decltype(op)>;
            if constexpr (std::is_same_v<Op, s::Tap> || std::is_same_v<Op, s::Input> ||
                          std::is_same_v<Op, s::Select> || std::is_same_v<Op, s::Toggle> ||
                          std::is_same_v<Op, s::SetValue> || std::is_same_v<Op, s::Activate> ||
                          std::is_same_v<Op, s::WaitFor>)
                return &op.id;
            else
                return nullptr;
        },
        step.value);
}

template <class Op> bool is(const Step &step) {
    return std::holds_alternative<Op>(step.value);
}

// Folds a step into the last one when it merely updates it: typing "a" and then "ab" into one
// field leaves a single input with "ab". Taps are not merged, so two taps on one button stay two
// steps.
void Recorder::push(Step step, std::optional<std::string> label) {
    if (!steps.empty()) {
        const Step &last = steps.back();
        const std::string *a = id_of_step(last);
        const std::string *b = id_of_step(step);
        const bool same_id = a && b && *a == *b;
        // A toggle is merged like a selection, so switching on and off leaves the last state.
        const bool refines = (is<s::Navigate>(last) && is<s::Navigate>(step)) ||
                             (is<s::Select>(last) && is<s::Select>(step) && same_id) ||
                             (is<s::Toggle>(last) && is<s::Toggle>(step) && same_id) ||
                             (is<s::Input>(last) && is<s::Input>(step) && same_id);
        if (refines) {
            // `last`, `a` and `b` point into steps that are moved or overwritten here, so they
            // must not be used after this call.
            replace_last(std::move(step), std::move(label));
            return;
        }
    }
    steps.push_back(std::move(step));
    labels.push_back(std::move(label));
    // The minimum keeps the earliest stale entry when several changes come before a flush. With
    // five steps up to date, a sixth gives min(5, 5) = 5, and just that entry is formatted.
    stale_from = std::min(stale_from, steps.size() - 1);
}

// Needs at least one step. It does not compare with the step before, so merging is up to the
// caller.
void Recorder::replace_last(Step step, std::optional<std::string> label) {
    steps.back() = std::move(step);
    labels.back() = std::move(label);
    stale_from = std::min(stale_from, steps.size() - 1);
}

// The sink, the file and the excluded prefix stay; start_common drops the first two itself for a
// new recording.
void Recorder::reset() {
    steps.clear();
    labels.clear();
    input_gen.reset();
    stale_from = 0;
}

void Recorder::flush() {
    // Returning here leaves stale_from alone, so a sink or file attached later in the recording
    // still gets the earlier steps formatted.
    if (!sink && !file)
        return;
    const std::size_t changed_from = text.update(steps, labels, stale_from);
    stale_from = steps.size();
    if (sink)
        sink->set(text.text());
    if (file)
        (void)file->write(text.text(), changed_from); // a failed write is retried whole at the next change
}

// Both start_common and log_actions call this, so it may run while the observers are already in
// place.
void install_observers() {
    zox_core::set_event_observer(std::make_shared<const zox_core::EventObserver>(
        [](zox_spec::NodeId node, const zox_spec::Event &event) { on_event(node, event); }));
    zox_core::nav::set_nav_observer(
        std::make_shared<const std::function<void(const std::string &, const std::optional<std::string> &)>>(
            [](const std::string &route, const std::optional<std::string> &detail) {
                on_nav(route, detail);
            }));
}

void remove_observers() {
    zox_core::set_event_observer(nullptr);
    zox_core::nav::set_nav_observer(nullptr);
}

// What an event means as a step; the secure fields and non-finite values say
// why nothing is recorded in `why_not`.
std::optional<Step> step_for(zox_spec::NodeId node, const std::string &id, const zox_spec::Event &event,
                             std::string &why_not) {
    using E = zox_spec::Event;
    // A positioned tap becomes a plain tap on the id; its position is not kept.
    if (event.is<E::Tap>() || event.is<E::TapAt>()) {
        s::Tap tap;
        tap.id = id;
        tap.repeat = 1;
        return Step(std::move(tap));
    }
    if (const auto *input = event.get_if<E::Input>()) {
        // Checked before the text is read, so secret text reaches neither the steps nor the log;
        // the reason names just the id.
        if (zox_core::takes_secret_text(node)) {
            why_not = "input " + id + " (secure text not recorded)";
            return std::nullopt;
        }
        s::Input step;
        step.id = id;
        step.text = input->text;
        return Step(std::move(step));
    }
    if (const auto *toggle = event.get_if<E::Toggle>()) {
        // Recorded as the toggle it is: a select would replay as a selection.
        s::Toggle step;
        step.id = id;
        step.value = toggle->on;
        return Step(std::move(step));
    }
    if (const auto *value = event.get_if<E::ValueCommitted>()) {
        if (!std::isfinite(value->value)) {
            why_not = "set_value " + id + " (a value that is not a finite number is not recorded)";
            return std::nullopt;
        }
        s::SetValue step;
        step.id = id;
        step.value = value->value;
        return Step(std::move(step));
    }
    if (const auto *select = event.get_if<E::Select>()) {
        s::Select step;
        step.id = id;
        step.index = select->index;
        return Step(std::move(step));
    }
    if (const auto *activate = event.get_if<E::Activate>()) {
        s::Activate step;
        step.id = id;
        step.index = activate->index;
        return Step(std::move(step));
    }
    // An empty result with an empty `why_not` tells on_event to ignore the event without a log
    // line.
    return std::nullopt;
}

void write_line(const std::string &line) {
    if (line.empty())
        return;
    (void)std::fwrite(line.data(), 1, line.size(), stdout);
    (void)std::fflush(stdout);
}

} // namespace

// Gives the log line with its newline. While recording, a tap on `save` labelled Save gives `tap
// save  "Save"` behind the record prefix. Quotes inside the label are kept, unlike in the YAML
// comment.
std::string action_line(const Step &step, const std::optional<std::string> &label, bool recording) {
    using zox_process::text::debug_quoted;
    using zox_process::text::display_number;
    std::string text = std::visit(
        [](const auto &op) -> std::string {
            using Op = std::decay_t<decltype(op)>;
            if constexpr (std::is_same_v<Op, s::Tap>)
                return "tap " + op.id;
            else if constexpr (std::is_same_v<Op, s::Input>)
                return "input " + op.id + " = " + debug_quoted(op.text.value_or(""));
            else if constexpr (std::is_same_v<Op, s::SetValue>)
                return "set_value " + op.id + " = " + display_number(op.value);
            else if constexpr (std::is_same_v<Op, s::Activate>)
                return "activate " + op.id + " = " + std::to_string(op.index);
            else if constexpr (std::is_same_v<Op, s::Select>)
                return "select " + op.id + " = " + std::to_string(op.index);
            else if constexpr (std::is_same_v<Op, s::Toggle>)
                return "toggle " + op.id + " = " + (op.value.value_or(false) ? "true" : "false");
            else if constexpr (std::is_same_v<Op, s::Navigate>)
                return "navigate \u2192 " + (op.route.empty() ? std::string("/") : op.route);
            else
                return {};
        },
        step.value);
    // Step kinds the visitor does not name, such as WaitFor, end here, and write_line skips the
    // empty line.
    if (text.empty())
        return {};
    std::string line = (recording ? "zox record \u25B8 " : "zoxscript \u25B8 ") + text;
    if (label)
        line += "  \"" + words_of(*label, false) + "\"";
    return line + "\n";
}

void echo_action(const Step &step, const std::optional<std::string> &label, bool recording) {
    write_line(action_line(step, label, recording));
}

std::string annotate_yaml(const std::vector<Step> &steps,
                          const std::vector<std::optional<std::string>> &labels) {
    const std::string yaml = zox_script_protocol::format::steps_to_yaml(steps);
    std::string out;
    // The head, then each entry from its "- " line on, which no other line begins with.
    std::size_t part = 0;
    std::ptrdiff_t index = -1;
    // Copies the text from `part` up to `end`, with the step and label at `index`. The index is -1
    // for the head, and a labels list shorter than the steps leaves the rest without comments.
    auto annotate_part = [&](std::size_t end) {
        const bool labelled =
            index >= 0 && std::size_t(index) < steps.size() && std::size_t(index) < labels.size();
        append_annotated(out, std::string_view(yaml).substr(part, end - part),
                         labelled ? &steps[std::size_t(index)] : nullptr,
                         labelled ? &labels[std::size_t(index)] : nullptr);
    };
    for (std::size_t at = 0; at < yaml.size();) {
        if (yaml.compare(at, 2, "- ") == 0) {
            // Reaching a new entry completes the part before it, so this must run before `part`
            // and `index` move on. With two steps the calls here cover the head and entry 0, and
            // the one after the loop covers entry 1.
            annotate_part(at);
            part = at;
            ++index;
        }
        const std::size_t end = yaml.find('\n', at);
        at = end == std::string::npos ? yaml.size() : end + 1;
    }
    annotate_part(yaml.size());
    return out;
}

void start() {
    start_common(std::nullopt, std::nullopt);
}

void start_into(zox_reactive::Signal<std::string> sink) {
    start_common(std::move(sink), std::nullopt);
}

void start_to_file(std::filesystem::path path) {
    start_common(std::nullopt, std::move(path));
}

// Called while already recording, it keeps the steps and adds or replaces the sink or file.
// Otherwise it starts with an empty list and without the previous targets.
void start_common(std::optional<zox_reactive::Signal<std::string>> sink,
                  std::optional<std::filesystem::path> path) {
    with_rec([&](Recorder &r) {
        if (!r.recording) {
            r.reset();
            r.sink.reset();
            r.file.reset();
            r.recording = true;
        }
        if (sink)
            r.sink = std::move(sink);
        if (path)
            r.file.emplace(std::move(*path));
        // Publishes at once, so a new target holds the current text before the next action.
        r.flush();
    });
    install_observers();
    flag().set_if_changed(true);
    bump_version();
}

// Steps, sink and file are left in place: the script can still be read, and a later clear still
// reaches the sink and the file.
void stop() {
    const bool logging = with_rec([](Recorder &r) {
        r.recording = false;
        return r.logging_actions;
    });
    // The action log uses the same observers, so they stay while it is on; log_actions makes the
    // matching check for a recording.
    if (!logging)
        remove_observers();
    flag().set_if_changed(false);
}

// Does not end a recording: later actions go into the emptied list.
void clear() {
    with_rec([](Recorder &r) {
        r.reset();
        r.flush();
    });
    bump_version();
}

std::expected<void, std::error_code> save(const std::filesystem::path &path) {
    const std::string text = script();
    // An errno of zero falls back to EIO, because an error code of zero would read as success.
    if (!replace_file(path, text))
        return std::unexpected(std::error_code(errno ? errno : EIO, std::generic_category()));
    return {};
}

std::uint64_t formatted_entries() {
    return with_rec([](Recorder &r) { return r.text.formatted(); });
}

std::vector<Step> steps() {
    return with_rec([](Recorder &r) { return r.steps; });
}

std::string script() {
    return zox_script_protocol::format::steps_to_yaml(steps());
}

void exclude_prefix(std::string prefix) {
    with_rec([&](Recorder &r) { r.exclude = std::move(prefix); });
}

// An empty prefix must be tested for, since every id starts with it and all would be excluded.
// With the prefix `rec.`, `rec.stop` is excluded and `record` is not.
bool is_excluded(const std::optional<std::string> &id, std::string_view prefix) {
    return id && !prefix.empty() && id->starts_with(prefix);
}

void log_actions(bool on) {
    const bool recording = with_rec([&](Recorder &r) {
        r.logging_actions = on;
        return r.recording;
    });
    if (on)
        install_observers();
    else if (!recording)
        remove_observers();
}

bool is_recording() {
    return with_rec([](Recorder &r) { return r.recording; });
}

bool is_logging_actions() {
    return with_rec([](Recorder &r) { return r.logging_actions; });
}

bool is_observing() {
    return with_rec([](Recorder &r) { return r.recording || r.logging_actions; });
}

// Text that fails to parse and a script without steps both count as not playable.
bool is_playable(std::string_view yaml) {
    auto parsed = zox_script_protocol::format::steps_from_yaml(yaml);
    return parsed && !parsed->empty();
}

zox_reactive::Signal<bool> recording_signal() {
    return flag();
}

zox_reactive::Signal<std::uint64_t> version() {
    return version_signal();
}

void on_event(zox_spec::NodeId node, const zox_spec::Event &event) {
    if (!is_observing())
        return;
    auto id = zox_core::id_of(node);
    if (!id)
        return;
    std::string why_not;
    std::optional<Step> step = step_for(node, *id, event, why_not);
    // A refused value goes on, because its reason is still to be logged; an event with no meaning
    // as a step stops here.
    if (!step && why_not.empty())
        return;
    std::optional<std::string> label = zox_core::label_of(node);
    const bool tap = event.is<zox_spec::Event::Tap>();
    const bool tap_at = event.is<zox_spec::Event::TapAt>();
    std::string line;
    with_rec([&](Recorder &r) {
        if (is_excluded(id, r.exclude))
            return;
        // The tap was recorded when it came in, so its positioned twin is dropped. This check must
        // come before last_tap is overwritten below.
        if (tap_at && r.last_tap == *id)
            return; // one click reported as a tap and a positioned tap
        r.last_tap = tap ? id : std::nullopt;
        if (!step) {
            line = std::string(r.recording ? "zox record \u25B8 " : "zoxscript \u25B8 ") + why_not + "\n";
            return;
        }
        // The line is built first, as the push below moves both the step and the label away.
        line = action_line(*step, label, r.recording);
        if (r.recording) {
            // Read before the push for the same reason: `step` holds a moved-from value
            // afterwards.
            const bool remembers_gen = is<s::Tap>(*step) || is<s::Select>(*step);
            r.push(std::move(*step), std::move(label));
            if (remembers_gen)
                r.input_gen = zox_core::pump_generation();
            else
                r.input_gen.reset();
            // Inside the recording branch, so plain action logging neither adds steps nor touches
            // the published text.
            r.flush();
        }
    });
    write_line(line);
    bump_version();
}

void on_nav(const std::string &route, const std::optional<std::string> &detail) {
    if (!is_observing())
        return;
    s::Navigate navigate;
    navigate.route = route;
    Step step(std::move(navigate));
    std::string line;
    with_rec([&](Recorder &r) {
        line = action_line(step, detail, r.recording);
        if (!r.recording)
            return;
        const std::uint64_t now = zox_core::pump_generation();
        // The route change counts as caused by the input when at most one pump generation lies
        // between them. A tap at generation 7 is replaced by a navigation at 7 or 8, while one at
        // 9 is added as its own step. A generation lower than the remembered one counts as no
        // distance.
        const bool follows_input = r.input_gen && !r.steps.empty() &&
                                   (now < *r.input_gen ? 0 : now - *r.input_gen) <= 1 &&
                                   (is<s::Tap>(r.steps.back()) || is<s::Select>(r.steps.back()));
        if (follows_input) {
            // The tap or selection that led here is recorded as the navigation alone.
            r.replace_last(std::move(step), detail);
        } else {
            // Through push, so a navigation right after another replaces it and the last route
            // remains.
            r.push(std::move(step), detail);
        }
        // One tap or selection accounts for one navigation; the next route change is judged
        // without it.
        r.input_gen.reset();
        r.flush();
    });
    write_line(line);
    bump_version();
}

} // namespace zox_script::record
