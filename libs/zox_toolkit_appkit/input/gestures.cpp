/*
 * Attaches native gesture recognisers to a view and translates their records into events for its
 * node. enable_gesture stores what the handlers need later in the shared InputState and adds the
 * native gesture whose callback leads to one of the on_ functions or to report_hover. Tap, double
 * tap and long press depend on each other through that state: a tap may be held back until a
 * second press is ruled out, and a long press cancels the tap that would follow it. For hover and
 * scroll the returned flag says whether the record was taken; the other callbacks return true.
 */
#include "zox_toolkit_appkit/input/gestures.h"

#include "zox_toolkit_appkit/input/pointer.h"
#include "zox_toolkit_appkit/input/state.h"
#include "zox_toolkit_appkit/input/world.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "zox_spec/event/event.h"

#include <cmath>

namespace zox_toolkit_appkit::input {
namespace {

using zox_spec::Event;
using zox_spec::GestureKind;
using zox_spec::GesturePhase;
using Phase = pa::GestureRecord::Phase;

// One bit per kind in a 16-bit mask, at the kind's enum value: value 3 gives 8. A kind with a
// value above 15 would be cut off.
std::uint16_t bit(GestureKind k) {
    return std::uint16_t(1u << unsigned(k));
}

GesturePhase phase_of(Phase p) {
    switch (p) {
    case Phase::Began:
        return GesturePhase::Began;
    case Phase::Moved:
        return GesturePhase::Changed;
    case Phase::Ended:
        return GesturePhase::Ended;
    }
    return GesturePhase::Changed;
}

pa::ViewKey key(pa::Widget *w) {
    return reinterpret_cast<pa::ViewKey>(w);
}

} // namespace

// Reads the mask, which enable_gesture fills only for kinds without an early return. Hover,
// Rotate, Pan, Press and Touches therefore answer false here even after being enabled.
bool has_gesture(pa::ViewKey view, GestureKind kind) {
    return state().gestures.get(view).value_or(0) & bit(kind);
}

// The first switch finishes the kinds that keep their node in a table of their own or need no
// native gesture. The rest are added to the view's mask before their gesture is attached, because
// on_click asks the mask which taps are wanted.
void enable_gesture(pa::Widget *view, zox_spec::NodeId node, GestureKind kind) {
    pa::ViewKey k = key(view);
    InputState &s = state();
    switch (kind) {
    case GestureKind::Touches:
        return;
    case GestureKind::Press:
        enable_presses(k, node);
        return;
    case GestureKind::Hover:
        s.hover_nodes.insert(k, node);
        pa::add_gesture(view, pa::NativeGesture::Motion,
                        [k](const pa::GestureRecord &r) { return report_hover(k, r); });
        return;
    case GestureKind::Rotate:
        s.rotate_nodes.insert(k, node);
        pa::add_gesture(view, pa::NativeGesture::Rotate, [k, node](const pa::GestureRecord &r) {
            on_rotate(k, node, r);
            return true;
        });
        return;
    case GestureKind::Pan: {
        s.pan_nodes.insert(k, node);
        // Read once and captured, so the view has to be in key_nodes before Pan is enabled to
        // count as a canvas.
        bool canvas = tables().key_nodes.contains(k);
        pa::add_gesture(view, pa::NativeGesture::Scroll,
                        [node, canvas](const pa::GestureRecord &r) { return on_scroll(node, canvas, r); });
        return;
    }
    default:
        break;
    }
    s.gestures.insert(k, std::uint16_t(s.gestures.get(k).value_or(0) | bit(kind)));
    switch (kind) {
    case GestureKind::Tap:
    case GestureKind::DoubleTap:
        // One click gesture counts the presses for both.
        pa::add_gesture(view, pa::NativeGesture::Click, [k, node](const pa::GestureRecord &r) {
            on_click(k, node, r);
            return true;
        });
        break;
    case GestureKind::LongPress:
        pa::add_gesture(view, pa::NativeGesture::LongPress, [k, node](const pa::GestureRecord &r) {
            on_long_press(k, node, r);
            return true;
        });
        break;
    case GestureKind::Drag:
        pa::add_gesture(view, pa::NativeGesture::Drag, [node](const pa::GestureRecord &r) {
            on_drag(node, r);
            return true;
        });
        break;
    case GestureKind::Pinch:
        pa::add_gesture(view, pa::NativeGesture::Zoom, [node](const pa::GestureRecord &r) {
            on_pinch(node, r);
            return true;
        });
        break;
    default:
        break;
    }
}

// Without double tap, a tap is emitted at once. With both enabled, odd presses are held and even
// ones settle it: press 1 is held, press 2 cancels it and emits DoubleTap, press 3 is held again,
// press 4 gives another DoubleTap.
void on_click(pa::ViewKey view, zox_spec::NodeId node, const pa::GestureRecord &r) {
    InputState &s = state();
    bool tap = has_gesture(view, GestureKind::Tap), double_tap = has_gesture(view, GestureKind::DoubleTap);
    if (double_tap && r.presses >= 2 && r.presses % 2 == 0) {
        cancel_held_tap(view);
        emit(node, Event::DoubleTap{{r.x, r.y}});
        return;
    }
    if (!tap)
        return;
    // A long press ends in no tap.
    if (s.long_held.take(view))
        return;
    if (!double_tap)
        emit(node, Event::TapAt{{r.x, r.y}});
    else if (r.presses % 2 == 1)
        hold_tap(view, node, r.x, r.y);
}

void on_long_press(pa::ViewKey view, zox_spec::NodeId node, const pa::GestureRecord &r) {
    if (r.phase == Phase::Began) {
        // The mark makes on_click swallow the click that follows. take() there also clears it, so
        // it costs one tap at most.
        state().long_held.insert(view, {});
        emit(node, Event::LongPress{{r.x, r.y}});
        return;
    }
    // Forgotten after the click that ended it was handled.
    world().after(0, [view] { state().long_held.remove(view); });
}

void on_drag(zox_spec::NodeId node, const pa::GestureRecord &r) {
    // The end of a drag gives two events, the Fling with the release velocity first and then the
    // Drag with phase Ended.
    if (r.phase == Phase::Ended)
        emit(node, Event::Fling{{r.vx, r.vy}, GestureKind::Drag});
    emit(node, Event::Drag{{r.x, r.y}, {r.dx, r.dy}, phase_of(r.phase)});
}

void on_pinch(zox_spec::NodeId node, const pa::GestureRecord &r) {
    // The scale at the start is fixed at 1.0, whatever the record carries.
    emit(node, Event::Pinch{r.phase == Phase::Began ? 1.0 : r.scale, {r.x, r.y}, phase_of(r.phase)});
}

void on_rotate(pa::ViewKey view, zox_spec::NodeId node, const pa::GestureRecord &r) {
    // GTK reports the angle since the gesture began, so nothing accumulates here.
    double angle = r.phase == Phase::Began ? 0.0 : r.angle;
    // The table holds an angle only while a rotation runs. The Ended event still carries the final
    // angle, taken from the record.
    if (r.phase == Phase::Ended)
        state().rotate_angle.remove(view);
    else
        state().rotate_angle.insert(view, angle);
    emit(node, Event::Rotate{angle, {r.x, r.y}, phase_of(r.phase)});
}

bool on_scroll(zox_spec::NodeId node, bool canvas, const pa::GestureRecord &r) {
    if (r.phase != Phase::Moved) {
        // Began and Ended reach only a canvas, as a Pan with zero movement, and are not consumed.
        // Other views get the Changed events alone.
        if (canvas)
            emit(node, Event::Pan{{0, 0}, {r.x, r.y}, phase_of(r.phase)});
        return false;
    }
    // Strictly greater, so a diagonal tie is left to the scroll views: dx 3 and dy -2 pans, dx 2
    // and dy 2 does not.
    if (!canvas && !(std::abs(r.dx) > std::abs(r.dy)))
        return false;
    emit(node, Event::Pan{{r.dx, r.dy}, {r.x, r.y}, GesturePhase::Changed});
    return true;
}

bool report_hover(pa::ViewKey view, const pa::GestureRecord &r) {
    std::optional<zox_spec::NodeId> node = state().hover_nodes.get(view);
    // The node is looked up at each record, so a view whose entry is gone stops reporting and lets
    // the record pass.
    if (!node)
        return false;
    zox_geometry::Rect area = hit_area(view);
    bool in = r.x >= area.x && r.y >= area.y && r.x <= area.x + area.width && r.y <= area.y + area.height;
    zox_spec::HoverPhase phase = r.phase == Phase::Began   ? zox_spec::HoverPhase::Entered
                                 : r.phase == Phase::Moved ? zox_spec::HoverPhase::Moved
                                                           : zox_spec::HoverPhase::Left;
    // Leaving is reported wherever the pointer is, since it is outside by then and the node would
    // otherwise stay hovered. Entering or moving outside the hit area emits nothing, yet the
    // record still counts as handled.
    if (in || phase == zox_spec::HoverPhase::Left)
        emit(*node, Event::Hover{{r.x, r.y}, phase});
    return true;
}

} // namespace zox_toolkit_appkit::input
