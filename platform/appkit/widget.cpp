/*
 * Wraps GTK widget calls in small functions that check the pointer first, so a wrong one logs a
 * critical and yields a neutral result. Signal handlers are heap-allocated functions owned by
 * their GLib closures, and a connection made here is also listed in a Handlers record attached to
 * the widget. Quiet walks that record to block and unblock, while a depth counter keeps nested
 * Quiets and late connections balanced. The accessible label and the widget's own stylesheet hang
 * on the GObject in the same way and are freed with it. start has to succeed before widgets are
 * made.
 */
#include "platform/appkit/widget.h"
#include "platform/appkit/detail/handlers.h"
#include "platform/appkit/fill.h"
#include "platform/appkit/flipped.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::appkit {
namespace {

bool &started_flag() {
    static bool flag = false;
    return flag;
}

// One record per widget. The objects in ids are plain pointers without a reference, so an object
// that goes away before the widget has to be dropped through forget_handlers while it is still
// alive. blocked counts the Quiets alive now, not the handlers blocked.
struct Handlers {
    std::vector<std::pair<GObject *, gulong>> ids;
    int blocked = 0;
};

GQuark handlers_quark() {
    static GQuark q = g_quark_from_static_string("zox-handlers");
    return q;
}
GQuark css_quark() {
    static GQuark q = g_quark_from_static_string("zox-own-css");
    return q;
}

// Creates the record on first use, so callers never see null; even a mere count attaches an empty
// one. GObject runs the deleter when the widget is finalised, and the reference is good until
// then.
Handlers &handlers_of(Widget *w) {
    auto *h = static_cast<Handlers *>(g_object_get_qdata(G_OBJECT(w), handlers_quark()));
    if (!h) {
        h = new Handlers;
        g_object_set_qdata_full(G_OBJECT(w), handlers_quark(), h,
                                [](gpointer p) { delete static_cast<Handlers *>(p); });
    }
    return *h;
}

// Connected swapped, so the data comes first whatever the signal's own arguments.
// Every handler runs inside the panic guard: nothing unwinds into GTK's frames.
void on_signal(gpointer data) {
    zox_process::ffi_guard::contain([&] { (*static_cast<std::function<void()> *>(data))(); });
}
// The swapped connection puts data first, so arg is the signal's own first argument. For a signal
// without arguments, that place holds the emitting object instead.
gboolean on_signal_ptr(gpointer data, gpointer arg) {
    return zox_process::ffi_guard::contain(
        false, [&] { return (*static_cast<std::function<bool(void *)> *>(data))(arg); });
}
// Runs when GLib drops the closure, on disconnect or when the emitting object dies. F must be the
// exact type that was allocated, because data arrives untyped.
template <class F> void free_fn(gpointer data, GClosure *) {
    delete static_cast<F *>(data);
}

void record(Widget *w, GObject *object, gulong id) {
    Handlers &h = handlers_of(w);
    h.ids.emplace_back(object, id);
    // A handler added while a Quiet is alive is blocked once here, because the last Quiet to end
    // will unblock every entry once. GLib counts blocks per handler, so the two must match.
    if (h.blocked > 0)
        g_signal_handler_block(object, id);
}

// Under GTK's software renderer nothing in this process draws with OpenGL, yet
// GDK sets it up when it opens an X display (to choose visuals), loading the
// GL driver: tens of milliseconds of every start and tens of MiB. Only GDK's
// debug flags leave it out; gtk_init reads them once, so the variable is put
// back at once and no child process inherits it.
bool init_gtk() {
    // g_strcmp0 accepts null, so an unset GSK_RENDERER simply counts as not "cairo".
    const bool software = g_strcmp0(g_getenv("GSK_RENDERER"), "cairo") == 0;
    const char *debug = g_getenv("GDK_DEBUG");
    // A GDK_DEBUG that already mentions "gl" anywhere is left as the user set it.
    if (!software || (debug && std::strstr(debug, "gl")))
        return gtk_init_check();
    // The value is copied before g_setenv, since the pointer from g_getenv may not survive a
    // change to the environment. With GDK_DEBUG at "frames", GTK sees "frames,gl-disable" and the
    // variable then returns to "frames"; if it was unset, it is unset again.
    const std::optional<std::string> before = debug ? std::optional<std::string>(debug) : std::nullopt;
    g_setenv("GDK_DEBUG", before ? (*before + ",gl-disable").c_str() : "gl-disable", TRUE);
    const bool ok = gtk_init_check();
    if (before)
        g_setenv("GDK_DEBUG", before->c_str(), TRUE);
    else
        g_unsetenv("GDK_DEBUG");
    return ok;
}

} // namespace

bool start() {
    if (started_flag())
        return true;
    // A failure leaves the flag false, so a later call tries again; after a success, further calls
    // return at once.
    started_flag() = init_gtk();
    return started_flag();
}
bool started() {
    return started_flag();
}

// Each pass dispatches what is ready, and the loop ends at the first pass that finds nothing to
// dispatch.
void drain_main_loop() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

Widget *hold(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), w);
    g_object_ref_sink(w);
    return w;
}
// Gives back the reference taken by hold. If it was the last one, the widget is finalised here and
// the pointer must not be used again.
void unhold(Widget *w) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    g_object_unref(w);
}

// Each kind of parent keeps its own pointer or bookkeeping for its child, so the removal goes
// through the parent's own call; a bare unparent is left for the kinds not named here. The
// parent's reference goes with it, so a caller that wants to keep the widget must hold it first.
void detach(Widget *w) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    GtkWidget *parent = gtk_widget_get_parent(w);
    // Flipped containers get the first try, and a true result means the widget has been taken out
    // already.
    if (!parent || flipped_detach(w))
        return;
    if (GTK_IS_WINDOW(parent))
        gtk_window_set_child(GTK_WINDOW(parent), nullptr);
    else if (GTK_IS_SCROLLED_WINDOW(parent))
        gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(parent), nullptr);
    else if (GTK_IS_VIEWPORT(parent))
        gtk_viewport_set_child(GTK_VIEWPORT(parent), nullptr);
    else if (GTK_IS_BOX(parent))
        gtk_box_remove(GTK_BOX(parent), w);
    else
        gtk_widget_unparent(w);
}
Widget *parent_of(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), nullptr);
    return gtk_widget_get_parent(w);
}

void set_visible(Widget *w, bool visible) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_widget_set_visible(w, visible);
}
bool is_visible(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    return gtk_widget_get_visible(w);
}
void set_sensitive(Widget *w, bool sensitive) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_widget_set_sensitive(w, sensitive);
}
bool is_sensitive(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    return gtk_widget_get_sensitive(w);
}
// The text is copied into a std::string because a string_view need not end in a NUL, which GTK's
// call requires.
void set_tooltip(Widget *w, std::string_view text) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    if (text.empty())
        gtk_widget_set_tooltip_text(w, nullptr);
    else
        gtk_widget_set_tooltip_text(w, std::string(text).c_str());
}
std::string tooltip(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), std::string());
    const char *t = gtk_widget_get_tooltip_text(w);
    return t ? t : "";
}
void set_opacity(Widget *w, double opacity) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_widget_set_opacity(w, opacity);
}
float opacity(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), 0.0f);
    return float(gtk_widget_get_opacity(w));
}
void set_rtl(Widget *w, bool rtl) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    // GTK's direction does not pass to children: the parts a view is made of
    // (a split's paned, a row's boxes and labels) are told one by one. Our
    // containers and panes hold the views of other nodes, told their own.
    const GtkTextDirection dir = rtl ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR;
    // An explicit stack walks the tree instead of recursion. The widget passed in is set whatever
    // its kind; the flipped and fill test applies to descendants only and leaves out their whole
    // subtree.
    std::vector<Widget *> stack{w};
    while (!stack.empty()) {
        Widget *part = stack.back();
        stack.pop_back();
        gtk_widget_set_direction(part, dir);
        for (Widget *c = gtk_widget_get_first_child(part); c; c = gtk_widget_get_next_sibling(c))
            if (!is_flipped(c) && !is_fill(c))
                stack.push_back(c);
    }
}
void set_default_rtl(bool rtl) {
    gtk_widget_set_default_direction(rtl ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR);
}
void set_accessible_label(Widget *w, std::string_view label) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    std::string text(label);
    // The property list is variadic and has to end with -1.
    gtk_accessible_update_property(GTK_ACCESSIBLE(w), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
    // This copy is what accessible_label reads back; setting a new one frees the former.
    g_object_set_data_full(G_OBJECT(w), "zox-a11y-label", g_strdup(text.c_str()), g_free);
}
std::string accessible_label(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), std::string());
    const char *t = static_cast<const char *>(g_object_get_data(G_OBJECT(w), "zox-a11y-label"));
    return t ? t : "";
}
// The same widget needs no translation. When GTK cannot relate the two, the input point is
// returned rather than whatever the call left in tx and ty.
std::pair<double, double> translate_point(Widget *from, Widget *to, double x, double y) {
    g_return_val_if_fail(GTK_IS_WIDGET(from), std::make_pair(x, y));
    g_return_val_if_fail(GTK_IS_WIDGET(to), std::make_pair(x, y));
    double tx = x, ty = y;
    if (from != to && !gtk_widget_translate_coordinates(from, to, x, y, &tx, &ty))
        return {x, y};
    return {tx, ty};
}
void queue_draw(Widget *w) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_widget_queue_draw(w);
}
void queue_allocate(Widget *w) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_widget_queue_allocate(w);
}
// The view points at the name held by GLib's type system, not at the widget, so it stays valid
// after the widget is gone.
std::string_view type_name(Widget *w) {
    g_return_val_if_fail(G_IS_OBJECT(w), std::string_view());
    return G_OBJECT_TYPE_NAME(w);
}
void add_css_class(Widget *w, const char *name) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_widget_add_css_class(w, name);
}
void remove_css_class(Widget *w, const char *name) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_widget_remove_css_class(w, name);
}
bool has_css_class(Widget *w, const char *name) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    return gtk_widget_has_css_class(w, name);
}

// The old provider leaves the style context before its slot is overwritten, as overwriting drops
// the reference this code holds. The text is stored separately, for own_css to read back.
void set_own_css(Widget *w, std::string_view css) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    GtkStyleContext *context = gtk_widget_get_style_context(w);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (auto *old = static_cast<GtkCssProvider *>(g_object_get_qdata(G_OBJECT(w), css_quark())))
        gtk_style_context_remove_provider(context, GTK_STYLE_PROVIDER(old));
    g_object_set_data_full(G_OBJECT(w), "zox-own-css-text", g_strndup(css.data(), css.size()), g_free);
    if (css.empty()) {
        // Clearing the slot runs the old provider's g_object_unref.
        g_object_set_qdata(G_OBJECT(w), css_quark(), nullptr);
    } else {
        GtkCssProvider *provider = gtk_css_provider_new();
        gtk_css_provider_load_from_data(provider, css.data(), gssize(css.size()));
        // One step above the application priority, so this sheet wins over application-wide rules
        // of any specificity.
        gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
        // The reference from gtk_css_provider_new passes to the widget; the style context keeps
        // its own.
        g_object_set_qdata_full(G_OBJECT(w), css_quark(), provider, g_object_unref);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
}

std::string own_css(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), std::string());
    const char *css = static_cast<const char *>(g_object_get_data(G_OBJECT(w), "zox-own-css-text"));
    return css ? css : "";
}

SizeRange measure_width(Widget *w, int for_height) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), SizeRange());
    SizeRange r;
    gtk_widget_measure(w, GTK_ORIENTATION_HORIZONTAL, for_height, &r.minimum, &r.natural, nullptr, nullptr);
    return r;
}
SizeRange measure_height(Widget *w, int for_width) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), SizeRange());
    SizeRange r;
    gtk_widget_measure(w, GTK_ORIENTATION_VERTICAL, for_width, &r.minimum, &r.natural, nullptr, nullptr);
    return r;
}
// Empty when GTK cannot compute the box, for example when the two widgets share no ancestor; r is
// read only after a success.
std::optional<Bounds> bounds_in(Widget *w, Widget *target) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), std::nullopt);
    g_return_val_if_fail(GTK_IS_WIDGET(target), std::nullopt);
    graphene_rect_t r;
    if (!gtk_widget_compute_bounds(w, target, &r))
        return std::nullopt;
    return Bounds{r.origin.x, r.origin.y, r.size.width, r.size.height};
}
int width(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), 0);
    return gtk_widget_get_width(w);
}
int height(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), 0);
    return gtk_widget_get_height(w);
}

void connect(Widget *w, const char *signal, std::function<void()> handler) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    connect_object(w, w, signal, std::move(handler));
}

// The function moves to the heap because the closure outlives this call; free_fn deletes it with
// the closure. The emitter may differ from w, yet the entry goes into w's record, which is where
// Quiet looks.
void connect_object(Widget *w, void *object, const char *signal, std::function<void()> handler) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    g_return_if_fail(G_IS_OBJECT(object));
    auto *fn = new std::function<void()>(std::move(handler));
    gulong id = g_signal_connect_data(object, signal, G_CALLBACK(on_signal), fn,
                                      free_fn<std::function<void()>>, G_CONNECT_SWAPPED);
    record(w, G_OBJECT(object), id);
}

// The bool returned by the handler becomes the signal's return value, which for many GTK signals
// means "handled, go no further".
void connect_ptr(Widget *w, const char *signal, std::function<bool(void *)> handler) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    auto *fn = new std::function<bool(void *)>(std::move(handler));
    gulong id = g_signal_connect_data(w, signal, G_CALLBACK(on_signal_ptr), fn,
                                      free_fn<std::function<bool(void *)>>, G_CONNECT_SWAPPED);
    record(w, G_OBJECT(w), id);
}

// Only the step from 0 to 1 blocks the handlers, so a nested Quiet merely counts: two on one
// widget give 1, 2, then 1, 0, with one block and one unblock. The widget must outlive the Quiet,
// which holds no reference. A non-widget leaves widget_ null and the destructor idle.
Quiet::Quiet(Widget *w) : widget_(GTK_IS_WIDGET(w) ? w : nullptr) {
    g_return_if_fail(widget_ != nullptr);
    Handlers &h = handlers_of(w);
    if (h.blocked++ == 0)
        for (auto [object, id] : h.ids)
            g_signal_handler_block(object, id);
}

Quiet::~Quiet() {
    if (!widget_)
        return;
    Handlers &h = handlers_of(widget_);
    if (--h.blocked == 0)
        for (auto [object, id] : h.ids)
            g_signal_handler_unblock(object, id);
}

std::size_t handler_count(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), 0);
    return handlers_of(w).ids.size();
}

namespace detail {

// Lets a handler connected elsewhere take part in Quiet; the caller remains in charge of
// connecting and disconnecting it.
void record_handler(Widget *owner, void *object, unsigned long id) {
    g_return_if_fail(GTK_IS_WIDGET(owner));
    record(owner, G_OBJECT(object), id);
}

// Drops the object's entries without disconnecting them.
void forget_handlers(Widget *owner, void *object) {
    g_return_if_fail(GTK_IS_WIDGET(owner));
    Handlers &h = handlers_of(owner);
    std::erase_if(h.ids, [&](auto &entry) {
        if (entry.first != object)
            return false;
        // The entry is about to leave the list, so the closing Quiet would no longer find it; its
        // block is lifted here instead.
        if (h.blocked > 0)
            g_signal_handler_unblock(entry.first, entry.second);
        return true;
    });
}

} // namespace detail

} // namespace platform::appkit
