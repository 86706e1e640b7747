/*
 * Finds the widgets under a point, widens the area in which a widget can be hit, and switches
 * widgets off and on again. set_pick_slop stores margins on a widget; a container gets them
 * through set_container_slop, other widgets through a replaced contains function in their class,
 * which GTK's picking and therefore pick_chain follow. The container rule and the table of
 * replaced functions are shared by the whole process. To disable a subtree, subtree_of lists its
 * widgets, prior_of must be saved before disable_widget changes one, and restore_widget takes that
 * saved state.
 */
#include "platform/appkit/input/pointer.h"

#include "platform/appkit/detail/pick.h"
#include "platform/appkit/flipped.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <map>

namespace platform::appkit {
namespace {

struct Slop {
    double top = 0, left = 0, bottom = 0, right = 0;
};

std::function<bool(Widget *, double, double)> &container_rule() {
    static std::function<bool(Widget *, double, double)> rule;
    return rule;
}

GQuark slop_quark() {
    static GQuark q = g_quark_from_static_string("zox-pick-slop");
    return q;
}

// The contains of each widget class given slop, before we wrapped it.
using Contains = gboolean (*)(GtkWidget *, double, double);
std::map<GType, Contains> &original_contains() {
    static std::map<GType, Contains> m;
    return m;
}

// GTK asks a widget's class whether a point is its own; a native control with
// slop answers for the frame grown by the slop, and nothing else of it.
gboolean contains_with_slop(GtkWidget *w, double x, double y) {
    auto *slop = static_cast<Slop *>(g_object_get_qdata(G_OBJECT(w), slop_quark()));
    if (!slop) {
        // This widget has no slop, but its class was wrapped for one that has. The walk up the
        // types finds the nearest saved function. If GtkButton was wrapped before the
        // GtkToggleButton class was made, a toggle button has no entry of its own and is answered
        // by the one for GtkButton.
        for (GType t = G_OBJECT_TYPE(w); t; t = g_type_parent(t))
            if (auto it = original_contains().find(t); it != original_contains().end())
                return it->second(w, x, y);
        return FALSE;
    }
    // The frame is the wrapper's box, or else the widget's own border box;
    // GTK gives the point in the widget's content coordinates.
    GtkWidget *parent = gtk_widget_get_parent(w);
    GtkWidget *frame_of = parent && detail::is_wrapper(parent) ? parent : w;
    graphene_rect_t frame;
    if (!gtk_widget_compute_bounds(frame_of, w, &frame))
        return FALSE;
    // The frame is expressed in w's coordinates, so its origin can be negative. For a frame at
    // (-4, -2), 60 wide and 30 high, with a slop of 5 on each side, x hits from -9 up to but not
    // including 61, and y from -7 up to but not including 33.
    double left = frame.origin.x - slop->left, top = frame.origin.y - slop->top;
    return x >= left && y >= top && x < frame.origin.x + frame.size.width + slop->right &&
           y < frame.origin.y + frame.size.height + slop->bottom;
}

// Acts on the class, so instances without slop pass through the wrapper as well. It is not undone
// when a slop is cleared: with no Slop stored, contains_with_slop gives the original answer.
void wrap_contains(GtkWidget *w) {
    GType type = G_OBJECT_TYPE(w);
    if (original_contains().contains(type))
        return;
    auto *klass = GTK_WIDGET_GET_CLASS(w);
    // A class made after its parent was wrapped inherits the wrapper, which
    // already finds the parent's original.
    if (klass->contains == contains_with_slop)
        return;
    // The original must be read before it is overwritten; otherwise the wrapper would find itself
    // in the table and call itself without end.
    original_contains()[type] = klass->contains;
    klass->contains = contains_with_slop;
}

} // namespace

namespace detail {
bool container_pick(Widget *w, double x, double y) {
    auto &rule = container_rule();
    // With no rule set, the answer is false and nothing is called.
    return rule && zox_process::ffi_guard::contain(false, [&] { return rule(w, x, y); });
}
} // namespace detail

void set_container_pick(std::function<bool(Widget *, double, double)> rule) {
    container_rule() = std::move(rule);
}

void set_pick_slop(Widget *w, double top, double left, double bottom, double right) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    bool none = top == 0 && left == 0 && bottom == 0 && right == 0;
    // In both branches GLib frees a Slop stored earlier through the destroy function it was stored
    // with.
    if (none)
        g_object_set_qdata(G_OBJECT(w), slop_quark(), nullptr);
    else
        g_object_set_qdata_full(G_OBJECT(w), slop_quark(), new Slop{top, left, bottom, right},
                                [](gpointer p) { delete static_cast<Slop *>(p); });
    detail::open_pick(w, !none);
    // A container answers through its own rule; every other class through the wrapper.
    if (is_flipped(w))
        detail::set_container_slop(w, top, left, bottom, right);
    else if (!none)
        wrap_contains(w);
}

std::vector<ViewKey> pick_chain(Widget *native, double x, double y) {
    g_return_val_if_fail(GTK_IS_WIDGET(native), std::vector<ViewKey>());
    std::vector<ViewKey> chain;
    // The chain runs from the innermost widget outwards. It ends at a widget without a parent, not
    // at native, and is empty when nothing is picked.
    for (GtkWidget *w = gtk_widget_pick(native, x, y, GTK_PICK_DEFAULT); w; w = gtk_widget_get_parent(w))
        chain.push_back(reinterpret_cast<ViewKey>(w));
    return chain;
}

bool shown_in_window(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    return gtk_widget_get_mapped(w);
}

Widget *native_of(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), nullptr);
    GtkNative *native = gtk_widget_get_native(w);
    return native ? GTK_WIDGET(native) : nullptr;
}

bool native_active(Widget *native) {
    // Natives that are not windows, such as popovers, have no active state of their own and count
    // as active.
    return !GTK_IS_WINDOW(native) || gtk_window_is_active(GTK_WINDOW(native));
}

bool primary_button_down(Widget *native) {
    g_return_val_if_fail(GTK_IS_NATIVE(native), false);
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(native));
    GdkDisplay *display = gtk_widget_get_display(native);
    GdkSeat *seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice *pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!surface || !pointer)
        return false;
    double x = 0, y = 0;
    GdkModifierType mask{};
    // Asks the device for its present state, so the answer does not depend on which events have
    // been handled. The position is fetched along with the mask and not used. A native that is not
    // realized has no surface and has already returned false.
    gdk_surface_get_device_position(surface, pointer, &x, &y, &mask);
    return mask & GDK_BUTTON1_MASK;
}

bool has_tooltip(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    return gtk_widget_get_has_tooltip(w);
}

bool right_to_left(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    return gtk_widget_get_direction(w) == GTK_TEXT_DIR_RTL;
}

void after_ms(unsigned milliseconds, std::function<void()> job) {
    // The timer carries a single pointer, so the job moves to the heap, and the destroy function
    // deletes it once the source is removed. It runs once, from the main loop, even with a delay
    // of 0. The source id is not kept, so callers cannot cancel: what the job captures must still
    // be valid when it runs.
    auto *fn = new std::function<void()>(std::move(job));
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, milliseconds,
        +[](gpointer data) -> gboolean {
            zox_process::ffi_guard::contain([&] { (*static_cast<std::function<void()> *>(data))(); });
            return G_SOURCE_REMOVE;
        },
        fn, +[](gpointer data) { delete static_cast<std::function<void()> *>(data); });
}

unsigned double_click_ms() {
    // Stays at 400 when there is no default settings object, as without a display.
    int ms = 400;
    if (GtkSettings *settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-double-click-time", &ms, nullptr);
    return ms < 0 ? 0u : unsigned(ms);
}

std::vector<ViewKey> subtree_of(Widget *root) {
    g_return_val_if_fail(GTK_IS_WIDGET(root), std::vector<ViewKey>());
    std::vector<ViewKey> out;
    std::vector<GtkWidget *> stack{root};
    while (!stack.empty()) {
        GtkWidget *w = stack.back();
        stack.pop_back();
        out.push_back(reinterpret_cast<ViewKey>(w));
        // Pushing the children last to first makes them come off the stack first to last, with
        // parents ahead of their children. A root with children A and B, where A holds C, gives
        // root, A, C, B.
        for (GtkWidget *c = gtk_widget_get_last_child(w); c; c = gtk_widget_get_prev_sibling(c))
            stack.push_back(c);
    }
    return out;
}

PriorState prior_of(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), PriorState());
    PriorState p;
    p.can_target = gtk_widget_get_can_target(w);
    p.focusable = gtk_widget_get_focusable(w);
    if (GTK_IS_TEXT_VIEW(w)) {
        p.kind = PriorState::Kind::Text;
        p.editable = gtk_text_view_get_editable(GTK_TEXT_VIEW(w));
        // The visible cursor stands in for selectable on a text view, and restore_widget writes it
        // back to the same property.
        p.selectable = gtk_text_view_get_cursor_visible(GTK_TEXT_VIEW(w));
    } else if (GTK_IS_TEXT(w)) {
        // A GtkEntry is handled as a control below, while the GtkText inside it is a widget of its
        // own in the subtree and lands here.
        p.kind = PriorState::Kind::Text;
        p.editable = gtk_editable_get_editable(GTK_EDITABLE(w));
        p.selectable = true;
    } else if (GTK_IS_BUTTON(w) || GTK_IS_CHECK_BUTTON(w) || GTK_IS_SWITCH(w) || GTK_IS_RANGE(w) ||
               GTK_IS_SPIN_BUTTON(w) || GTK_IS_DROP_DOWN(w) || GTK_IS_ENTRY(w) || GTK_IS_SEARCH_ENTRY(w) ||
               GTK_IS_CALENDAR(w)) {
        p.kind = PriorState::Kind::Control;
        // This is the widget's own flag, not the effective one, so a control under an insensitive
        // parent is recorded as it was set itself.
        p.sensitive = gtk_widget_get_sensitive(w);
    }
    return p;
}

void disable_widget(Widget *w, bool root) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    // Keeps w alive until restore_widget gives this reference back, so the two calls must be
    // paired one to one.
    g_object_ref(w);
    // GTK's picking skips a widget that cannot be a target together with its children, so the flag
    // is needed on the root alone.
    if (root)
        gtk_widget_set_can_target(w, FALSE);
    // Used for its kind only. can_target may have been changed just above, so the state to restore
    // has to come from a prior_of call made before this function.
    PriorState p = prior_of(w);
    switch (p.kind) {
    case PriorState::Kind::Control:
        gtk_widget_set_sensitive(w, FALSE);
        break;
    case PriorState::Kind::Text:
        if (GTK_IS_TEXT_VIEW(w)) {
            gtk_text_view_set_editable(GTK_TEXT_VIEW(w), FALSE);
            gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(w), FALSE);
        } else {
            gtk_editable_set_editable(GTK_EDITABLE(w), FALSE);
        }
        break;
    case PriorState::Kind::System:
        // A canvas in a disabled subtree takes no focus, not even by Tab.
        gtk_widget_set_focusable(w, FALSE);
        break;
    }
}

void restore_widget(Widget *w, const PriorState &p) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_widget_set_can_target(w, p.can_target);
    // The branch follows the saved kind, so what is written back is the property that
    // disable_widget changed for that kind.
    switch (p.kind) {
    case PriorState::Kind::Control:
        gtk_widget_set_sensitive(w, p.sensitive);
        break;
    case PriorState::Kind::Text:
        if (GTK_IS_TEXT_VIEW(w)) {
            gtk_text_view_set_editable(GTK_TEXT_VIEW(w), p.editable);
            gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(w), p.selectable);
        } else if (GTK_IS_EDITABLE(w)) {
            gtk_editable_set_editable(GTK_EDITABLE(w), p.editable);
        }
        break;
    case PriorState::Kind::System:
        gtk_widget_set_focusable(w, p.focusable);
        break;
    }
    // Comes last, because w may be destroyed here. Without an earlier disable_widget this would
    // drop a reference that belongs to someone else.
    g_object_unref(w);
}

void drop_focus_inside(Widget *root) {
    g_return_if_fail(GTK_IS_WIDGET(root));
    GtkRoot *r = gtk_widget_get_root(root);
    if (!r)
        return;
    GtkWidget *focus = gtk_root_get_focus(r);
    // A widget is not its own ancestor for GTK, so root is compared separately. Focus elsewhere in
    // the window is left alone.
    if (focus && (focus == root || gtk_widget_is_ancestor(focus, root)))
        gtk_root_set_focus(r, nullptr);
}

bool can_target(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    return gtk_widget_get_can_target(w);
}

} // namespace platform::appkit
