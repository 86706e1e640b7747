// The toolkit's input operations: gestures, presses, slop, disabled
// subtrees, cursors, focus and the pointer and modifier queries.
#include "zox_toolkit_appkit/appkit.h"

#include "zox_toolkit_appkit/input/cursors.h"
#include "zox_toolkit_appkit/input/gestures.h"
#include "zox_toolkit_appkit/input/keys.h"
#include "zox_toolkit_appkit/input/monitor.h"
#include "zox_toolkit_appkit/input/pointer.h"
#include "zox_toolkit_appkit/input/state.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/textarea/textarea.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/input/cursor.h"
#include "platform/appkit/input/key_view.h"
#include "platform/appkit/input/monitor.h"
#include "platform/appkit/input/pointer.h"
#include "zox_spec/event/event.h"
#include "zox_spec/services/keys/markers.h"

namespace zox_toolkit_appkit {
namespace pa = platform::appkit;
using zox_spec::NativeView;

// Presses are seen through the monitor and not through a gesture on the view, so it has to be
// installed; the other kinds do without it here.
void AppKit::enable_gesture(NativeView view, zox_spec::NodeId node, zox_spec::GestureKind kind) {
    if (kind == zox_spec::GestureKind::Press)
        input::install_monitor();
    input::enable_gesture(widget_of(view), node, kind);
}

void AppKit::set_hit_slop(NativeView view, zox_spec::NodeId, const zox_geometry::Insets &slop) {
    pa::Widget *w = widget_of(view);
    // The slop is stored as leading and trailing, while the widget wants left and right. With
    // leading 4 and trailing 10, a left-to-right view gets left 4 and right 10, a right-to-left
    // one left 10 and right 4. The direction is read at this call only.
    input::set_hit_slop(key_of(view), slop);
    bool rtl = pa::right_to_left(w);
    pa::set_pick_slop(w, slop.top, rtl ? slop.trailing : slop.leading, slop.bottom,
                      rtl ? slop.leading : slop.trailing);
}

void AppKit::set_subtree_enabled(NativeView view, zox_spec::NodeId, bool enabled) {
    input::set_subtree_enabled(key_of(view), enabled);
}

void AppKit::set_cursor(NativeView view, std::optional<zox_spec::Cursor> cursor) {
    // No cursor and the Default kind mean the same: the view's entry goes, and GTK is told only if
    // there was one.
    zox_spec::Cursor wanted = cursor.value_or(zox_spec::Cursor{});
    auto &table = input::state().cursors;
    // GTK switches cursors on entering and leaving; it is told only of changes.
    if (wanted.kind == zox_spec::Cursor::Kind::Default) {
        if (table.remove(key_of(view)))
            pa::set_cursor_named(widget_of(view), nullptr, nullptr);
        return;
    }
    if (table.get(key_of(view)) == wanted)
        return;
    // The wish is recorded even if its look has no name, as with an unknown named cursor, so
    // repeating it stops at the comparison above.
    table.insert(key_of(view), wanted);
    input::CursorLook look = input::cursor_look(wanted);
    pa::set_cursor_named(widget_of(view), look.name, look.fallback);
}

void AppKit::set_focusable(NativeView view, zox_spec::NodeId node, bool focusable) {
    auto &table = input::state().focusable;
    pa::Widget *w = widget_of(view);
    if (!focusable) {
        table.remove(key_of(view));
        // Only flipped containers have their GTK focusability changed here; for other widgets the
        // table entry is all that changes.
        if (pa::is_flipped(w))
            pa::set_focusable(w, false);
        return;
    }
    table.insert(key_of(view), node);
    // A container that takes focus routes its keys the short way.
    if (pa::is_flipped(w) && !tables().key_nodes.contains(key_of(view))) {
        pa::set_focusable(w, true);
        // The handlers capture the key and look the node up at each event. After the entry is
        // removed they find nothing: keys are not consumed, no Focus event goes out and focus is
        // refused.
        pa::ViewKey key = key_of(view);
        pa::KeyViewHandlers h;
        h.key_down = [key](const pa::KeyRecord &record) {
            auto node = input::state().focusable.get(key);
            return node && input::short_route_key_down(*node, record);
        };
        h.focus = [key](bool in) {
            if (auto node = input::state().focusable.get(key)) {
                // On losing focus the node's key state is dropped before the event is emitted, so
                // no key stays counted as held while the view cannot see its release.
                if (!in)
                    input::forget_keys(*node);
                emit(*node, zox_spec::Event::Focus{in});
            }
        };
        h.accepts_focus = [key] {
            // Checked at the moment focus is offered, so disabling a surrounding subtree takes
            // effect without attaching the handlers again.
            return input::state().focusable.contains(key) && !input::subtree_disabled(key);
        };
        pa::attach_key_view(w, std::move(h));
    }
}

// Does nothing for a view that is not inside a window. Giving focus goes to the inner text view
// where there is one, since that is the widget that takes the typing. Clearing happens only if
// this view owns the focus, so a late blur of one view does not take it from another.
void AppKit::focus(NativeView view, zox_spec::NodeId, bool focused) {
    pa::Widget *w = widget_of(view);
    if (!pa::native_of(w))
        return;
    pa::Widget *target = w;
    if (pa::Widget *text = textarea::text_view(w))
        target = text;
    if (focused)
        pa::give_focus(target);
    else if (pa::owns_focus(w))
        pa::clear_focus(w);
}

zox_spec::Modifiers AppKit::modifiers() {
    return zox_spec::Modifiers(pa::held_modifiers());
}

zox_spec::PointerKind AppKit::primary_pointer() {
    return input::pointer_kind();
}

} // namespace zox_toolkit_appkit
