/*
 * Routes the platform monitor's records into the key claims, the held keys, the current pointer
 * kind and press tracking. A pointer record first updates the kind; then, unless it is secondary,
 * a plain move or a proximity change, it goes on to track_presses.
 */
#include "zox_toolkit_appkit/input/monitor.h"

#include "zox_toolkit_appkit/input/keys.h"
#include "zox_toolkit_appkit/input/pointer.h"
#include "zox_toolkit_appkit/input/state.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/input/monitor.h"
#include "zox_spec/event/event.h"

namespace zox_toolkit_appkit::input {

void install_monitor() {
    pa::MonitorHandlers h;
    h.key_down = [](pa::KeyRecord &key) { observe_key_down(key); };
    h.key_up = [](const pa::KeyRecord &key) { return observe_key_up(key); };
    h.focus_lost = [] { forget_held_keys(); };
    h.pointer = [](const pa::PointerRecord &event) { return observe_pointer(event); };
    pa::install_monitor(std::move(h));
}

bool observe_pointer(const pa::PointerRecord &event) {
    using Kind = pa::PointerRecord::Kind;
    zox_spec::PointerKind next;
    if (event.kind == Kind::ProximityIn || event.kind == Kind::ProximityOut) {
        // Only a pen or eraser coming near changes the kind.
        if (event.kind != Kind::ProximityIn || !event.stylus)
            return false;
        next = zox_spec::PointerKind::Stylus;
    } else {
        next = event.stylus ? zox_spec::PointerKind::Stylus : zox_spec::PointerKind::Mouse;
    }
    InputState &s = state();
    // Sent only on a change, and before the press it belongs to: a pen touching down after mouse
    // use gives Pointer with Stylus first, then the Press events.
    if (next != s.pointer) {
        s.pointer = next;
        emit(zox_spec::NodeId::application(), zox_spec::Event::Pointer{next});
    }
    if (event.secondary || event.kind == Kind::Moved || event.kind == Kind::ProximityIn ||
        event.kind == Kind::ProximityOut)
        return false;
    track_presses(event);
    // Tracking only watches; the event still goes on to the views.
    return false;
}

zox_spec::PointerKind pointer_kind() {
    return state().pointer;
}

} // namespace zox_toolkit_appkit::input
