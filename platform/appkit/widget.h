#pragma once
// The widget handle of our AppKit stand-in and the operations every widget
// shares: lifetime, visibility, sensitivity, sizes, and signal handlers that
// programmatic changes can silence.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

extern "C" {
typedef struct _GtkWidget GtkWidget;
}

namespace platform::appkit {

using Widget = GtkWidget;

// Starts GTK once on the calling thread (the main thread from then on).
// False when no display can be opened.
bool start();
bool started();
// Runs the pending work of the main loop without blocking.
void drain_main_loop();

// Takes the floating reference (or adds one) and drops it again.
Widget *hold(Widget *w);
void unhold(Widget *w);
// Detaches the widget from its parent, whatever kind of parent it has.
void detach(Widget *w);
Widget *parent_of(Widget *w);

void set_visible(Widget *w, bool visible);
bool is_visible(Widget *w);
void set_sensitive(Widget *w, bool sensitive);
bool is_sensitive(Widget *w);
// An empty text removes the tooltip.
void set_tooltip(Widget *w, std::string_view text);
std::string tooltip(Widget *w);
void set_opacity(Widget *w, double opacity);
// The widget's direction and that of the parts it is made of.
void set_rtl(Widget *w, bool rtl);
// The direction of every widget not told one of its own. GTK guesses it from
// gettext's messages, which need not follow the application's locale.
void set_default_rtl(bool rtl);
float opacity(Widget *w);
// The name assistive technologies announce (kept for reading back).
void set_accessible_label(Widget *w, std::string_view label);
std::string accessible_label(Widget *w);
// A point of one widget in another's coordinates (unchanged when they share no root).
std::pair<double, double> translate_point(Widget *from, Widget *to, double x, double y);
void queue_draw(Widget *w);
void queue_allocate(Widget *w);
// The GObject type name ("GtkLabel", "ZoxFlipped").
std::string_view type_name(Widget *w);
void add_css_class(Widget *w, const char *name);
void remove_css_class(Widget *w, const char *name);
bool has_css_class(Widget *w, const char *name);
// A stylesheet that applies to this widget alone (replacing its earlier one);
// empty removes it.
void set_own_css(Widget *w, std::string_view css);
std::string own_css(Widget *w);

struct SizeRange {
    int minimum = 0;
    int natural = 0;
};
// The widget's size along one axis for a size of the other (-1: unconstrained).
SizeRange measure_width(Widget *w, int for_height = -1);
SizeRange measure_height(Widget *w, int for_width = -1);
int width(Widget *w);
struct Bounds {
    double x = 0, y = 0, width = 0, height = 0;
};
// The widget's box in another widget's coordinates, as GTK computes it.
std::optional<Bounds> bounds_in(Widget *w, Widget *target);
int height(Widget *w);

// Connects a handler that `Quiet` can block; the handler lives as long as the widget.
void connect(Widget *w, const char *signal, std::function<void()> handler);
// The same for handlers that need the signal's first argument as a pointer
// (notify's GParamSpec, activate-link's URI, ...): it gets that argument.
void connect_ptr(Widget *w, const char *signal, std::function<bool(void *)> handler);
// Connects to another object (an adjustment, a text buffer) but registers the
// handler with the widget, so the widget's Quiet blocks it too.
void connect_object(Widget *w, void *object, const char *signal, std::function<void()> handler);

// Blocks every handler connected through `connect` on the widget while alive:
// GTK setters emit the signals a user's change emits, and patches must not.
class Quiet {
public:
    explicit Quiet(Widget *w);
    ~Quiet();
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    Widget *widget_;
};

// How many `connect` handlers the widget has, and whether they are blocked now.
std::size_t handler_count(Widget *w);

} // namespace platform::appkit
