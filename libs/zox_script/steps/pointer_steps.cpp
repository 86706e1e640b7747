// Arms that imitate pointer and touch input: events enter where the backend's own enter.
#include "zox_script/steps/arms.h"

#include <algorithm>

#include "zox_core/app/app.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/tree_functions.h"

#include "zox_reactive/batch.h"
#include "zox_spec/event/gesture.h"
#include "zox_spec/event/touch.h"
#include "zox_spec/keys/key_event.h"
#include "zox_spec/services/keys/markers.h"
#include "zox_spec/transfer/offer.h"
#include "zox_spec/transfer/target.h"

namespace zox_script::arms {

namespace {

using zox_geometry::Point;
using zox_spec::Event;

// Queues an event for one node. Queuing alone does not finish a step: the arms call `settle`
// afterwards, so that the effects are in place before they reply.
void send(zox_core::RNode node, Event event) {
    zox_core::enqueue_event(node.node_id(), std::move(event));
}

void settle() {
    zox_reactive::flush_sync();
}

// Number of intermediate moves in a gesture: 4 when not given, and at least 1, so `steps: 0` still
// produces one Changed event between Began and Ended.
std::uint32_t step_count(std::optional<std::uint32_t> steps) {
    return std::max<std::uint32_t>(steps.value_or(4), 1);
}

// A file path as a URI path: unreserved bytes and "/" stay, everything else
// (CR, LF, "%", "#", "?", space, non-ASCII) is escaped, so a path can neither
// end its line nor be read back as another file.
std::string file_uri(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // The bytes are read as unsigned because the shift below indexes `kHex`; a signed char above
    // 127 would give a negative index.
    for (unsigned char c : path) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                    c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

} // namespace

// Builds the text/uri-list body: one URI per line, each ended by CR LF, the last one too. An empty
// list gives an empty string.
std::string uri_list_of(const std::vector<std::string> &paths) {
    std::string list;
    for (const std::string &p : paths)
        list += file_uri(p) + "\r\n";
    return list;
}

// Taps an element only once the UI is idle and the element is present, visible and enabled. Those
// checks come before any event is sent, so a failed tap has no effect on the element.
Reply arm(const s::Tap &op, std::uint32_t) {
    // Pending updates are flushed first so that the idle, visibility and enabled checks judge the
    // current tree.
    settle();
    if (!zox_core::with_tree([](zox_core::TreeOps &t) { return t.app().ui_idle(); }))
        return Reply::fail("ui transitions still settling", true);
    // Absence is success only under `if_present`. An element that exists but is hidden or disabled
    // still fails below.
    if (op.if_present &&
        !zox_core::with_tree([&](zox_core::TreeOps &t) { return t.find_by_id(op.id).has_value(); }))
        return Reply::success();
    if (auto shown = visible(op.id); !shown)
        return shown.error();
    auto p = probe(op.id);
    if (!p)
        return p.error();
    if (!p->enabled)
        return Reply::fail(in_quotes(op.id) + " is disabled", true);
    auto node = find(op.id);
    if (!node)
        return node.error();
    Point at = point_in(*node, op.at);
    // The override applies to the whole app, not to this event, so it must be cleared on the way
    // out. Keep every early return above this line, or the modifiers leak into later steps.
    if (!op.modifiers.empty())
        zox_core::app::set_modifier_override(parse_modifiers(op.modifiers));
    // `repeat: 0` is raised to 1, so the step taps at least once.
    std::uint32_t n = std::max<std::uint32_t>(op.repeat.value_or(1), 1);
    for (std::uint32_t i = 0; i < n; ++i) {
        // Each repetition sends both forms, the plain tap and the one with a position, so handlers
        // of either kind are reached. With `repeat: 3` six events are queued before the single
        // flush.
        send(*node, Event::Tap{});
        send(*node, Event::TapAt{at});
    }
    settle();
    // Cleared only after the flush, so that work done during it still sees the modifiers.
    zox_core::app::set_modifier_override(std::nullopt);
    return Reply::success();
}

// Sends one half of a press: down by default, up when `release` is set. A full press and release
// takes two steps.
Reply arm(const s::Press &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    send(*node, Event::Press{point_in(*node, op.at), !op.release});
    settle();
    return Reply::success();
}

Reply arm(const s::LongPress &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    send(*node, Event::LongPress{point_in(*node, op.at)});
    settle();
    return Reply::success();
}

Reply arm(const s::DoubleTap &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    send(*node, Event::DoubleTap{point_in(*node, op.at)});
    settle();
    return Reply::success();
}

Reply arm(const s::Hover &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    send(*node, Event::Hover{point_in(*node, op.at),
                             op.leave ? zox_spec::HoverPhase::Left : zox_spec::HoverPhase::Entered});
    settle();
    return Reply::success();
}

// Announces which kind of pointer is in use. No element is looked up; the event goes out under the
// all-ones node id.
Reply arm(const s::Pointer &op, std::uint32_t) {
    auto kind = zox_spec::pointer_kind_from_name(op.kind);
    if (!kind)
        return Reply::fail("unknown pointer kind " + in_quotes(op.kind) + " (touch, mouse or stylus)", false);
    zox_core::enqueue_event(zox_spec::NodeId{~std::uint64_t(0)}, Event::Pointer{*kind});
    settle();
    return Reply::success();
}

// Sends one multi-touch event. All its points share a single phase, so a full touch needs one step
// per phase.
Reply arm(const s::Touches &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    zox_spec::TouchPhase phase;
    // A missing phase means "began". An unknown name is refused before anything is sent.
    if (!op.phase || *op.phase == "began")
        phase = zox_spec::TouchPhase::Began;
    else if (*op.phase == "moved")
        phase = zox_spec::TouchPhase::Moved;
    else if (*op.phase == "ended")
        phase = zox_spec::TouchPhase::Ended;
    else if (*op.phase == "cancelled")
        phase = zox_spec::TouchPhase::Cancelled;
    else
        return Reply::fail(
            "unknown touch phase " + in_quotes(*op.phase) + " (began, moved, ended or cancelled)", false);
    Event::Touches touches;
    // Each touch carries its index in `points`, so steps that continue the same touches must list
    // the points in the same order for the numbers to match.
    for (std::size_t i = 0; i < op.points.size(); ++i)
        touches.touches.push_back({{op.points[i][0], op.points[i][1]}, i, 1.0, phase, 0});
    send(*node, std::move(touches));
    settle();
    return Reply::success();
}

// Plays a whole drag in one step: Began, the moves, an optional fling, then Ended, with the
// modifiers held throughout.
Reply arm(const s::Drag &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    const std::uint32_t n = step_count(op.steps);
    // No return may be added between here and the reset at the end, or the override would outlive
    // the drag.
    if (!op.modifiers.empty())
        zox_core::app::set_modifier_override(parse_modifiers(op.modifiers));
    const Point from{op.from[0], op.from[1]};
    const Point to{op.to[0], op.to[1]};
    // The start is reported with zero translation and flushed alone, so reactions to Began are
    // done before the first move.
    send(*node, Event::Drag{from, {0, 0}, zox_spec::GesturePhase::Began});
    settle();
    for (std::uint32_t i = 1; i <= n; ++i) {
        // Points lie evenly on the straight line and the last equals `to`: from (0, 0) to (100,
        // 40) in 4 steps gives (25, 10), (50, 20), (75, 30) and (100, 40). The translation sent is
        // the total from the start, not the change since the last move.
        Point p{from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n};
        send(*node, Event::Drag{p, {p.x - from.x, p.y - from.y}, zox_spec::GesturePhase::Changed});
        settle();
    }
    // The fling is queued before Ended, so it arrives while the drag is still open.
    if (op.velocity)
        send(*node, Event::Fling{{(*op.velocity)[0], (*op.velocity)[1]}, zox_spec::GestureKind::Drag});
    send(*node, Event::Drag{to, {to.x - from.x, to.y - from.y}, zox_spec::GesturePhase::Ended});
    settle();
    zox_core::app::set_modifier_override(std::nullopt);
    return Reply::success();
}

// pan, pinch and rotate: began, n changed, ended, each followed by a flush.
template <class Make> Reply gesture(const std::string &id, std::optional<std::uint32_t> steps, Make make) {
    auto node = find(id);
    if (!node)
        return node.error();
    // With no position given, `point_in` picks its default point. It is computed once and stays
    // fixed for the whole gesture.
    const Point c = point_in(*node, std::nullopt);
    const std::uint32_t n = step_count(steps);
    // `make` gets the step index and the count: 0 for Began, 1 to n for Changed, and n again for
    // Ended.
    send(*node, make(c, 0u, n, zox_spec::GesturePhase::Began));
    settle();
    for (std::uint32_t i = 1; i <= n; ++i) {
        send(*node, make(c, i, n, zox_spec::GesturePhase::Changed));
        settle();
    }
    send(*node, make(c, n, n, zox_spec::GesturePhase::Ended));
    settle();
    return Reply::success();
}

// Pan sends increments, unlike pinch and rotate, which send running totals.
Reply arm(const s::Pan &op, std::uint32_t) {
    return gesture(
        op.id, op.steps, [&](Point c, std::uint32_t, std::uint32_t n, zox_spec::GesturePhase phase) {
            // Only Changed events carry movement: `by` (100, 0) over 4 steps gives four deltas of
            // 25, adding up to 100. A delta on Began or Ended would overshoot that sum.
            Point delta =
                phase == zox_spec::GesturePhase::Changed ? Point{op.by[0] / n, op.by[1] / n} : Point{0, 0};
            return Event(Event::Pan{delta, c, phase});
        });
}

Reply arm(const s::Pinch &op, std::uint32_t) {
    return gesture(op.id, op.steps,
                   [&](Point c, std::uint32_t i, std::uint32_t n, zox_spec::GesturePhase phase) {
                       // Scale is measured from the start of the gesture: a target of 2 over 4
                       // steps gives 1.25, 1.5, 1.75 and 2. Ended repeats the exact target and
                       // skips the interpolation.
                       double scale = phase == zox_spec::GesturePhase::Began ? 1.0
                                      : phase == zox_spec::GesturePhase::Ended
                                          ? op.scale
                                          : 1.0 + (op.scale - 1.0) * double(i) / double(n);
                       return Event(Event::Pinch{scale, c, phase});
                   });
}

Reply arm(const s::Rotate &op, std::uint32_t) {
    return gesture(
        op.id, op.steps, [&](Point c, std::uint32_t i, std::uint32_t n, zox_spec::GesturePhase phase) {
            // The angle is the total so far: a rotation of 90 over 3 steps gives 30, 60 and 90,
            // then 90 again on Ended.
            double angle = phase == zox_spec::GesturePhase::Began   ? 0.0
                           : phase == zox_spec::GesturePhase::Ended ? op.rotation
                                                                    : op.rotation * double(i) / double(n);
            return Event(Event::Rotate{angle, c, phase});
        });
}

// Plays one phase of a drop. The target's own proposal and deliver callbacks are called directly,
// and their refusal becomes the step's failure.
Reply arm(const s::Drop &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    // Climbs from the named element to the root and takes the nearest drop target, so a step may
    // name a child of the area that accepts the drop.
    auto target = zox_core::with_tree([&](zox_core::TreeOps &t) -> std::optional<zox_spec::transfer::Target> {
        for (std::optional<zox_core::RNode> at = *node; at; at = t.parent_of(*at))
            if (auto found = t.drop_target(*at))
                return found;
        return std::nullopt;
    });
    if (!target)
        return Reply::fail(in_quotes(op.id) + " has no drop target", true);
    zox_spec::transfer::Offer offer;
    // Files and text become two representations of one item, not two items, with the file list
    // first.
    offer.items.emplace_back();
    if (!op.files.empty())
        offer.items[0].representations.emplace_back("text/uri-list", uri_list_of(op.files));
    if (op.text)
        offer.items[0].representations.emplace_back("text/plain", *op.text);
    using zox_spec::transfer::Operation;
    // The location takes its types from the offer, so it has to be built before the items are
    // moved out below.
    zox_spec::transfer::Location location{
        offer.types(), {Operation::Copy, Operation::Move, Operation::Link}, point_in(*node, op.at), false};
    if (!op.phase || *op.phase == "drop") {
        // The target is asked first, and `deliver` runs only if the proposal is not None. This
        // keeps the order of a real drop, where a refused one hands over no data.
        if (target->proposal(location) == Operation::None ||
            !target->deliver(location, std::move(offer.items)))
            return Reply::fail(in_quotes(op.id) + " refused the drop", false);
        settle();
        return Reply::success();
    }
    // Entering only asks for a proposal; nothing is delivered until a later drop step.
    if (*op.phase == "enter") {
        if (target->proposal(location) == Operation::None)
            return Reply::fail(in_quotes(op.id) + " refuses this drag", false);
        settle();
        return Reply::success();
    }
    if (*op.phase == "leave") {
        target->leave();
        settle();
        return Reply::success();
    }
    return Reply::fail("unknown drop phase " + in_quotes(*op.phase) + " (enter, leave or drop)", false);
}

} // namespace zox_script::arms

namespace zox_script::arms {

namespace {

// Keys that stand for themselves and not for text. A key missing here counts as typed text when
// the target takes text, so a new named key must be added to this list.
constexpr std::string_view kNamedKeys[] = {
    "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Enter",  "Tab", "Escape", "Backspace", "Delete",
    "Home",      "End",        "PageUp",  "PageDown",  "Insert", "F1",  "F2",     "F3",        "F4",
    "F5",        "F6",         "F7",      "F8",        "F9",     "F10", "F11",    "F12",
};

// The match is exact and case-sensitive: "Enter" is a named key, "enter" is not.
bool is_named_key(std::string_view key) {
    return std::find(std::begin(kNamedKeys), std::end(kNamedKeys), key) != std::end(kNamedKeys);
}

// True if a modifier is spelled "control" in any ASCII case. Shortened forms do not match.
bool names_control(const std::vector<std::string> &modifiers) {
    for (const std::string &m : modifiers) {
        std::string lower;
        for (char c : m)
            lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (lower == "control")
            return true;
    }
    return false;
}

} // namespace

Reply arm(const s::Key &op, std::uint32_t) {
    std::optional<zox_core::RNode> target;
    if (op.id) {
        auto node = find(*op.id);
        if (!node)
            return node.error();
        target = *node;
    } else {
        // Without an id the key goes to the focused node, as real keyboard input would.
        target = zox_core::focused_node();
        if (!target)
            return Reply::fail("nothing has focus \u2014 name an `id`, or `focus:` a piece first", true);
    }
    auto phase = zox_spec::KeyPhase::Down;
    if (op.phase) {
        if (*op.phase == "repeat")
            phase = zox_spec::KeyPhase::Repeat;
        else if (*op.phase == "up")
            phase = zox_spec::KeyPhase::Up;
        else if (*op.phase != "down")
            return Reply::fail("unknown key phase " + in_quotes(*op.phase) + " (down, repeat or up)", false);
    }
    // Control is detected separately from `parse_modifiers`, so its own bit is set below whatever
    // that parse makes of the name.
    const bool control = names_control(op.modifiers);
    std::uint8_t bits = parse_modifiers(op.modifiers).bits();
    if (control)
        bits |= zox_spec::Modifiers::kControl;
    const zox_spec::Modifiers mods(bits);
    // A key counts as typed text only if the target takes text, the key is not a named one, and
    // neither primary, alt nor control is held. Shift does not prevent it: "a" with shift is still
    // text, while "a" with control goes through `Key::from_name` as a shortcut.
    const bool typed = (bits & (zox_spec::Modifiers::kPrimary | zox_spec::Modifiers::kAlt)) == 0 &&
                       !control && zox_spec::keys::text(target->node_id()) && !is_named_key(op.key);
    zox_spec::KeyEvent event;
    if (typed) {
        event = zox_spec::KeyEvent::typed_text(op.key, mods);
    } else {
        event.key = zox_spec::Key::from_name(op.key);
        event.modifiers = mods;
    }
    send(*target, Event::Key{std::move(event).with_phase(phase)});
    settle();
    return Reply::success();
}

// Three modes in order of precedence: an edge, an offset, or, with neither, bringing the element
// itself into view.
Reply arm(const s::ScrollTo &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    std::optional<zox_core::ScrollTarget> target;
    if (op.edge) {
        if (*op.edge == "top")
            target = zox_core::ScrollTarget{zox_core::ScrollTarget::Top{}};
        else if (*op.edge == "bottom")
            target = zox_core::ScrollTarget{zox_core::ScrollTarget::Bottom{}};
        else if (*op.edge == "leading")
            target = zox_core::ScrollTarget{zox_core::ScrollTarget::Leading{}};
        else if (*op.edge == "trailing")
            target = zox_core::ScrollTarget{zox_core::ScrollTarget::Trailing{}};
        else
            return Reply::fail(
                "scroll_to: unknown edge " + in_quotes(*op.edge) + " (top|bottom|leading|trailing)", false);
    } else if (op.x || op.y) {
        // A missing coordinate becomes 0, so `y: 200` alone also scrolls back to x = 0.
        target =
            zox_core::ScrollTarget{zox_core::ScrollTarget::Offset{{op.x.value_or(0.0), op.y.value_or(0.0)}}};
    }
    // With no target the element need not be a scroll view; it is revealed inside the scroll that
    // encloses it.
    if (!target) {
        if (!zox_core::with_tree([&](zox_core::TreeOps &t) { return t.scroll_reveal(*node, false); }))
            return Reply::fail("scroll_to: " + in_quotes(op.id) + " has no enclosing scroll", true);
        settle();
        return Reply::success();
    }
    if (!zox_core::with_tree([&](zox_core::TreeOps &t) { return t.scroll_to_target(*node, *target, false); }))
        return Reply::fail("scroll_to: " + in_quotes(op.id) + " does not support this scroll target", true);
    settle();
    return Reply::success();
}

} // namespace zox_script::arms
