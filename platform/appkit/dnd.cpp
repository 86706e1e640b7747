/*
 * Turns GDK drags and drops into plain callbacks on a widget. A widget carries at most one drag
 * gesture and one drop controller from here, found again through the object data keys below; the
 * hooks live on the controller and are freed with it. On the way out, a press reaches the hooks,
 * and begin_drag then hands the content and the gesture's device to GDK. On the way in, each enter
 * or motion asks the over hook, and a drop creates a session whose data is read asynchronously and
 * which is finished once.
 */
#include "platform/appkit/dnd.h"

#include "platform/appkit/detail/stream_reader.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <cmath>

namespace platform::appkit {
namespace {

constexpr const char *kGesture = "zox-drag-gesture";
constexpr const char *kTarget = "zox-drop-target";

GdkContentProvider *provider_of(const std::vector<MimeData> &items) {
    std::vector<GdkContentProvider *> providers;
    for (const MimeData &item : items) {
        if (!item.data)
            continue;
        // The GBytes points straight into the shared buffer instead of copying it. This heap-held
        // handle keeps that buffer alive until GDK lets go of the bytes, which can be long after
        // the caller's items are gone, and the free function then deletes it.
        auto *keep = new SharedBytes(item.data);
        g_autoptr(GBytes) b = g_bytes_new_with_free_func(
            (*keep)->data(), (*keep)->size(), [](gpointer p) { delete static_cast<SharedBytes *>(p); }, keep);
        providers.push_back(gdk_content_provider_new_for_bytes(item.mime.c_str(), b));
    }
    // The union takes over the references to the providers in the vector, so none is released
    // here. Items without data were skipped and offer no type at all.
    return gdk_content_provider_new_union(providers.data(), providers.size());
}

DropInfo info_of(GdkDrop *drop, double x, double y) {
    DropInfo info;
    info.x = x;
    info.y = y;
    gsize n = 0;
    const char *const *mimes = gdk_content_formats_get_mime_types(gdk_drop_get_formats(drop), &n);
    for (gsize i = 0; i < n; ++i)
        info.mimes.emplace_back(mimes[i]);
    info.copy = (gdk_drop_get_actions(drop) & GDK_ACTION_COPY) != 0;
    // GDK knows the drag object only when the drag started in this same process; for a drag from
    // another program it is null.
    info.from_app = gdk_drop_get_drag(drop) != nullptr;
    return info;
}

// Keeps the GdkDrop alive with its own reference for as long as somebody holds the session.
class GdkDropSession final : public DropSession {
public:
    explicit GdkDropSession(GdkDrop *drop) : drop_(GDK_DROP(g_object_ref(drop))) {}
    ~GdkDropSession() override {
        // A session dropped without an answer is refused here, so the source is not left waiting.
        // After an earlier finish this call does nothing.
        finish(false);
        g_object_unref(drop_);
    }

    void read(const std::string &mime, std::size_t limit,
              std::function<void(std::optional<std::vector<std::uint8_t>>)> done) override {
        // The limit and the callback travel on the heap because the read ends after this function
        // has returned. on_stream takes them back and frees them; it uses nothing of the session
        // itself.
        auto *pending = new std::pair<std::size_t, detail::ReadDone>(limit, std::move(done));
        const char *mimes[] = {mime.c_str(), nullptr};
        gdk_drop_read_async(drop_, mimes, G_PRIORITY_DEFAULT, nullptr, on_stream, pending);
    }

    void finish(bool taken) override {
        // Only the first answer reaches GDK: finish(true) followed by the destructor's
        // finish(false) still reports a copy.
        if (std::exchange(finished_, true))
            return;
        // An action of 0 tells the source that the drop was not taken.
        gdk_drop_finish(drop_, taken ? GDK_ACTION_COPY : GdkDragAction(0));
    }

private:
    static void on_stream(GObject *source, GAsyncResult *result, gpointer data) {
        // Owns the pair from the first line on, so both ways out of the function free it.
        std::unique_ptr<std::pair<std::size_t, detail::ReadDone>> r(
            static_cast<std::pair<std::size_t, detail::ReadDone> *>(data));
        GInputStream *stream = gdk_drop_read_finish(GDK_DROP(source), result, nullptr, nullptr);
        if (!stream) {
            // A failed read still answers, with none, so the caller is not left waiting. The
            // error's details are not asked for.
            zox_process::ffi_guard::contain([&] { r->second(std::nullopt); });
            return;
        }
        detail::read_stream(stream, r->first, std::move(r->second));
    }

    GdkDrop *drop_;
    bool finished_ = false;
};

DropHooks *hooks_of(GtkDropTargetAsync *target) {
    return static_cast<DropHooks *>(g_object_get_data(G_OBJECT(target), "zox-hooks"));
}

// Serves both drag-enter and drag-motion. The returned action is what GTK shows the user: copy
// when the over hook agrees, or 0 when it declines, is not set, or the guard has to supply its
// fallback.
GdkDragAction on_over(GtkDropTargetAsync *target, GdkDrop *drop, double x, double y, gpointer) {
    return zox_process::ffi_guard::contain(GdkDragAction(0), [&] {
        DropHooks *h = hooks_of(target);
        return h && h->over && h->over(info_of(drop, x, y)) ? GDK_ACTION_COPY : GdkDragAction(0);
    });
}

void on_leave(GtkDropTargetAsync *target, GdkDrop *, gpointer) {
    zox_process::ffi_guard::contain([&] {
        if (DropHooks *h = hooks_of(target); h && h->leave)
            h->leave();
    });
}

gboolean on_drop(GtkDropTargetAsync *target, GdkDrop *drop, double x, double y, gpointer) {
    return zox_process::ffi_guard::contain(false, [&] {
        DropHooks *h = hooks_of(target);
        if (!h || !h->drop)
            return false;
        // If the hook does not keep the shared pointer, the session dies with this call and its
        // destructor refuses the drop.
        return h->drop(info_of(drop, x, y), std::make_shared<GdkDropSession>(drop));
    });
}

} // namespace

void set_drag_gesture(Widget *w, std::optional<DragHooks> hooks) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    // The object data is only a borrowed pointer; the widget owns the controller. Removing it
    // drops that reference, which is why the key is cleared right after, and the old hooks go with
    // the controller.
    if (auto *old = static_cast<GtkEventController *>(g_object_get_data(G_OBJECT(w), kGesture))) {
        gtk_widget_remove_controller(w, old);
        g_object_set_data(G_OBJECT(w), kGesture, nullptr);
    }
    if (!hooks)
        return;
    GtkGesture *gesture = gtk_gesture_drag_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(gesture), GDK_BUTTON_PRIMARY);
    // The hooks belong to the gesture, so the handlers fetch them from it and need no user data of
    // their own.
    auto *h = new DragHooks(std::move(*hooks));
    g_object_set_data_full(G_OBJECT(gesture), "zox-hooks", h,
                           [](gpointer p) { delete static_cast<DragHooks *>(p); });
    g_signal_connect(gesture, "drag-begin", G_CALLBACK(+[](GtkGestureDrag *g, double x, double y, gpointer) {
                         zox_process::ffi_guard::contain([&] {
                             auto *hooks =
                                 static_cast<DragHooks *>(g_object_get_data(G_OBJECT(g), "zox-hooks"));
                             if (hooks->pressed)
                                 hooks->pressed(x, y);
                         });
                     }),
                     nullptr);
    g_signal_connect(
        gesture, "drag-update", G_CALLBACK(+[](GtkGestureDrag *g, double dx, double dy, gpointer) {
            zox_process::ffi_guard::contain([&] {
                auto *hooks = static_cast<DragHooks *>(g_object_get_data(G_OBJECT(g), "zox-hooks"));
                double x = 0, y = 0;
                // GTK reports an update as an offset from the press, while the hook wants a
                // position in the widget: a press at x 10 with an offset of 5 gives 15.
                gtk_gesture_drag_get_start_point(g, &x, &y);
                if (hooks->dragged)
                    hooks->dragged(x + dx, y + dy);
            });
        }),
        nullptr);
    gtk_widget_add_controller(w, GTK_EVENT_CONTROLLER(gesture));
    g_object_set_data(G_OBJECT(w), kGesture, gesture);
}

bool has_drag_gesture(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    return g_object_get_data(G_OBJECT(w), kGesture) != nullptr;
}

bool begin_drag(Widget *w, const std::vector<MimeData> &content, double x, double y) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    GtkNative *native = gtk_widget_get_native(w);
    if (!native)
        return false;
    GdkSurface *surface = gtk_native_get_surface(native);
    auto *gesture = static_cast<GtkGesture *>(g_object_get_data(G_OBJECT(w), kGesture));
    GdkDevice *device = gesture ? gtk_gesture_get_device(gesture) : nullptr;
    // A gesture without an active sequence has no device, as when the drag is started outside a
    // press. The seat's pointer stands in for it.
    if (!device)
        device = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(w)));
    if (!surface || !device)
        return false;
    double nx = x, ny = y, px = 0, py = 0;
    gtk_widget_translate_coordinates(w, GTK_WIDGET(native), x, y, &nx, &ny);
    gdk_surface_get_device_position(surface, device, &px, &py, nullptr);
    g_autoptr(GdkContentProvider) provider = provider_of(content);
    // The offset is how far the pointer has already moved from the press: with the pointer at x
    // 130 and the press at 100, it is 30. The drag thus counts from the press and not from where
    // it was recognised.
    g_autoptr(GdkDrag) drag =
        gdk_drag_begin(surface, device, provider, GDK_ACTION_COPY, std::round(px - nx), std::round(py - ny));
    if (!drag)
        return false;
    g_autoptr(GdkPaintable) look = gtk_widget_paintable_new(w);
    // The press point becomes the icon's hot spot, so the picture stays under the pointer where
    // the widget was grabbed.
    gtk_drag_icon_set_from_paintable(drag, look, int(x), int(y));
    // The drag has the pointer now: our gesture's sequence is over.
    if (gesture)
        gtk_event_controller_reset(GTK_EVENT_CONTROLLER(gesture));
    return true;
}

void set_drop_target(Widget *w, std::optional<DropHooks> hooks) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    if (auto *old = static_cast<GtkEventController *>(g_object_get_data(G_OBJECT(w), kTarget))) {
        gtk_widget_remove_controller(w, old);
        g_object_set_data(G_OBJECT(w), kTarget, nullptr);
    }
    if (!hooks)
        return;
    // Null formats accept every type; the over and drop hooks decide from the mimes in DropInfo.
    GtkDropTargetAsync *target = gtk_drop_target_async_new(nullptr, GDK_ACTION_COPY);
    g_object_set_data_full(G_OBJECT(target), "zox-hooks", new DropHooks(std::move(*hooks)),
                           [](gpointer p) { delete static_cast<DropHooks *>(p); });
    g_signal_connect(target, "drag-enter", G_CALLBACK(on_over), nullptr);
    g_signal_connect(target, "drag-motion", G_CALLBACK(on_over), nullptr);
    g_signal_connect(target, "drag-leave", G_CALLBACK(on_leave), nullptr);
    g_signal_connect(target, "drop", G_CALLBACK(on_drop), nullptr);
    gtk_widget_add_controller(w, GTK_EVENT_CONTROLLER(target));
    g_object_set_data(G_OBJECT(w), kTarget, target);
}

bool has_drop_target(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    return g_object_get_data(G_OBJECT(w), kTarget) != nullptr;
}

} // namespace platform::appkit
