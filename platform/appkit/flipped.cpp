/*
 * Implements a container that places its children by explicit frames and draws its own card,
 * shadow, fill, painting and border. Each child sits in a private wrapper widget, which holds its
 * frame and transform and lets it be given less room than its GTK minimum. The public functions
 * find the wrapper through the child's parent, change the stored values, and queue an allocation
 * or a redraw; the next pass on the container does the work. Placement calls therefore have an
 * effect only after flipped_append, while new sizes are told to the owner through the main queue.
 */
#include "platform/appkit/flipped.h"
#include "platform/appkit/detail/pick.h"
#include "platform/appkit/main_queue.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Lives in the wrapper, so it starts from defaults with each append and is lost when the child is
// removed.
struct ChildPlace {
    platform::appkit::Frame frame;
    // Applied about the centre of the frame; none means a plain move to the frame's origin.
    std::optional<platform::appkit::CentreTransform> transform;
    bool fills = false; // takes the parent's whole size, whatever its frame says
};

struct FlippedState {
    std::optional<platform::appkit::Surface> surface;
    std::optional<double> section_card;
    // Lines across the card between its rows: their y, where they start and their length.
    std::vector<double> separators;
    double separator_x = 0, separator_length = 0;
    // Slop around the frame that still takes picks: top, left, bottom, right.
    double slop[4] = {0, 0, 0, 0};
    std::optional<platform::appkit::Rgba> fill_override; // an animated fill, drawn in place of its own
    platform::appkit::FlippedPainter painter;
    platform::appkit::FlippedResized resized;
    // The size last queued for the resized callback; -1 matches no real size, so the next
    // allocation is told.
    int told_width = -1;
    int told_height = -1;
};

} // namespace

G_DECLARE_FINAL_TYPE(ZoxClip, zox_clip, ZOX, CLIP, GtkWidget)
struct _ZoxClip {
    GtkWidget parent_instance;
    // Not an extra reference: the child is held through being parented here, and the pointer must
    // be cleared whenever it is unparented.
    GtkWidget *child;
    ChildPlace *place;
    // With slop the pick must reach past the frame, so the wrapper clips its
    // drawing itself instead of through its overflow.
    bool clips_drawing;
};
G_DEFINE_TYPE(ZoxClip, zox_clip, GTK_TYPE_WIDGET)

G_DECLARE_FINAL_TYPE(ZoxFlipped, zox_flipped, ZOX, FLIPPED, GtkWidget)
struct _ZoxFlipped {
    GtkWidget parent_instance;
    FlippedState *state;
};
G_DEFINE_TYPE(ZoxFlipped, zox_flipped, GTK_TYPE_WIDGET)

// --- the clip wrapper ---

static void zox_clip_dispose(GObject *object) {
    ZoxClip *self = ZOX_CLIP(object);
    // Dispose can run more than once; the cleared pointer makes a second run skip the child.
    if (self->child) {
        gtk_widget_unparent(self->child);
        self->child = nullptr;
    }
    G_OBJECT_CLASS(zox_clip_parent_class)->dispose(object);
}

static void zox_clip_finalize(GObject *object) {
    delete ZOX_CLIP(object)->place;
    G_OBJECT_CLASS(zox_clip_parent_class)->finalize(object);
}

// A minimum of 0 in both directions; the natural size is the child's.
static void zox_clip_measure(GtkWidget *widget, GtkOrientation orientation, int for_size, int *minimum,
                             int *natural, int *minimum_baseline, int *natural_baseline) {
    ZoxClip *self = ZOX_CLIP(widget);
    int min = 0, nat = 0;
    // A hidden child counts as size 0, and without a child the wrapper is empty as well.
    if (self->child && gtk_widget_get_visible(self->child))
        gtk_widget_measure(self->child, orientation, for_size, &min, &nat, nullptr, nullptr);
    *minimum = 0;
    *natural = nat;
    *minimum_baseline = -1;
    *natural_baseline = -1;
}

// The child gets at least its minimum, width first and then the height for that width.
static void zox_clip_size_allocate(GtkWidget *widget, int width, int height, int) {
    ZoxClip *self = ZOX_CLIP(widget);
    if (!self->child || !gtk_widget_get_visible(self->child))
        return;
    int min_w = 0, nat = 0;
    gtk_widget_measure(self->child, GTK_ORIENTATION_HORIZONTAL, -1, &min_w, &nat, nullptr, nullptr);
    // A GTK widget must not be allocated less than its minimum. With a frame 50 wide and a child
    // that needs 80, the child gets 80 and the wrapper, still 50 wide, cuts off the rest.
    int w = std::max(width, min_w);
    int min_h = 0;
    // Measured for the width really given, since wrapped text needs more height when it is
    // narrower.
    gtk_widget_measure(self->child, GTK_ORIENTATION_VERTICAL, w, &min_h, &nat, nullptr, nullptr);
    int h = std::max(height, min_h);
    gtk_widget_allocate(self->child, w, h, -1, nullptr);
}

static void zox_clip_snapshot(GtkWidget *widget, GtkSnapshot *snapshot) {
    ZoxClip *self = ZOX_CLIP(widget);
    if (!self->child)
        return;
    if (self->clips_drawing) {
        graphene_rect_t box = GRAPHENE_RECT_INIT(0, 0, float(gtk_widget_get_width(widget)),
                                                 float(gtk_widget_get_height(widget)));
        gtk_snapshot_push_clip(snapshot, &box);
    }
    gtk_widget_snapshot_child(widget, self->child, snapshot);
    // Must mirror the push above, as each push on a snapshot needs its own pop.
    if (self->clips_drawing)
        gtk_snapshot_pop(snapshot);
}

// Only the child takes picks: the wrapper itself never blocks the views behind.
static gboolean zox_clip_contains(GtkWidget *, double, double) {
    return FALSE;
}

static void zox_clip_class_init(ZoxClipClass *klass) {
    GTK_WIDGET_CLASS(klass)->snapshot = zox_clip_snapshot;
    GTK_WIDGET_CLASS(klass)->contains = zox_clip_contains;
    G_OBJECT_CLASS(klass)->dispose = zox_clip_dispose;
    G_OBJECT_CLASS(klass)->finalize = zox_clip_finalize;
    GTK_WIDGET_CLASS(klass)->measure = zox_clip_measure;
    GTK_WIDGET_CLASS(klass)->size_allocate = zox_clip_size_allocate;
}

static void zox_clip_init(ZoxClip *self) {
    self->child = nullptr;
    self->place = new ChildPlace;
    self->clips_drawing = false;
    // Hidden overflow cuts drawing and picks at the frame. flipped_append and open_pick loosen it
    // where a child has to reach outside.
    gtk_widget_set_overflow(GTK_WIDGET(self), GTK_OVERFLOW_HIDDEN);
}

// --- the container ---

static void zox_flipped_dispose(GObject *object) {
    // A size already posted to the main queue still runs later; it finds no callback and tells
    // nothing.
    ZOX_FLIPPED(object)->state->resized = nullptr; // a released view hears of no size
    GtkWidget *child;
    while ((child = gtk_widget_get_first_child(GTK_WIDGET(object))))
        gtk_widget_unparent(child);
    G_OBJECT_CLASS(zox_flipped_parent_class)->dispose(object);
}

static void zox_flipped_finalize(GObject *object) {
    delete ZOX_FLIPPED(object)->state;
    G_OBJECT_CLASS(zox_flipped_parent_class)->finalize(object);
}

// Containers take the size the core gives them; they ask for nothing.
static void zox_flipped_measure(GtkWidget *, GtkOrientation, int, int *minimum, int *natural,
                                int *minimum_baseline, int *natural_baseline) {
    *minimum = 0;
    *natural = 0;
    *minimum_baseline = -1;
    *natural_baseline = -1;
}

static void zox_flipped_size_allocate(GtkWidget *widget, int width, int height, int) {
    FlippedState &state = *ZOX_FLIPPED(widget)->state;
    if (state.resized && (width != state.told_width || height != state.told_height)) {
        state.told_width = width;
        state.told_height = height;
        // Keeps the widget alive until the posted function has run and released it, even if it is
        // removed from the window in between.
        g_object_ref(widget);
        // Telling is put off to the main queue, so a callback that sets frames does not ask for a
        // new layout in the middle of this one. If the width goes from 100 to 200 before the queue
        // runs, the first post finds 200 recorded and stays silent, and the second one tells 200.
        platform::appkit::post_main([widget, width, height] {
            FlippedState *s = ZOX_FLIPPED(widget)->state;
            // Only the latest size, and only while someone still listens.
            if (s && s->resized && s->told_width == width && s->told_height == height) {
                // Called through a copy, because the callback may set another one or none while it
                // runs, which would destroy the function being executed.
                platform::appkit::FlippedResized resized = s->resized;
                resized(double(width), double(height));
            }
            g_object_unref(widget);
        });
    }
    for (GtkWidget *c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c)) {
        if (GTK_IS_POPOVER(c)) {
            // GTK leaves it to the parent of a popover to present it during the parent's
            // allocation, so that it follows the new layout. It has no wrapper and no frame.
            gtk_popover_present(GTK_POPOVER(c));
            continue;
        }
        if (!ZOX_IS_CLIP(c))
            continue;
        // A copy, so that filling the parent does not overwrite the stored frame, which counts
        // again once fills is turned off.
        ChildPlace p = *ZOX_CLIP(c)->place;
        if (p.fills)
            p.frame = platform::appkit::Frame{0, 0, double(width), double(height)};
        // A negative size would be invalid for GTK and would also move the centre used below.
        double w = std::max(p.frame.width, 0.0), h = std::max(p.frame.height, 0.0);
        GskTransform *t = nullptr;
        if (p.transform) {
            const auto &m = *p.transform;
            // The steps are written outermost first, and a point of the child passes through them
            // from last to first: back by half the size, through the matrix, then to the centre. A
            // frame {10, 20, 100, 40} scaled by 2 has its centre at (60, 40), and the child's
            // corner goes from (-50, -20) to (-100, -40) and lands at (-40, 0), so the view grows
            // evenly around its middle.
            graphene_point_t centre =
                GRAPHENE_POINT_INIT(float(p.frame.x + m.tx + w / 2), float(p.frame.y + m.ty + h / 2));
            t = gsk_transform_translate(t, &centre);
            graphene_matrix_t matrix;
            graphene_matrix_init_from_2d(&matrix, m.m11, m.m12, m.m21, m.m22, 0, 0);
            t = gsk_transform_matrix(t, &matrix);
            graphene_point_t back = GRAPHENE_POINT_INIT(float(-w / 2), float(-h / 2));
            t = gsk_transform_translate(t, &back);
        } else {
            graphene_point_t origin = GRAPHENE_POINT_INIT(float(p.frame.x), float(p.frame.y));
            t = gsk_transform_translate(t, &origin);
        }
        // Only the size is rounded to whole pixels; the position stays fractional in the
        // transform, so slow movement does not jump. The call takes over the transform, so it is
        // not released here.
        gtk_widget_allocate(c, int(std::lround(w)), int(std::lround(h)), -1, t);
    }
}

static GdkRGBA to_gdk(const platform::appkit::Rgba &c) {
    return GdkRGBA{c.red, c.green, c.blue, c.alpha};
}

// Builds the shape shared by the shadow, the fill, the clips and the border, so that their edges
// coincide.
static GskRoundedRect outline_of(const platform::appkit::Surface &s, float w, float h) {
    float half = std::max(0.0f, std::min(w, h) / 2);
    // Two corners may not overlap, so the radius is capped at half the shorter side: a radius of
    // 20 on 100 by 30 becomes 15. A negative radius becomes 0.
    float r = std::min(float(s.radius), half);
    if (r < 0)
        r = 0;
    // One bit per corner: 1 top left, 2 top right, 4 bottom right, 8 bottom left. A value of 3
    // rounds the top two and leaves the bottom ones square.
    auto corner = [&](int bit) {
        float v = (s.corners & bit) ? r : 0.0f;
        return graphene_size_t{v, v};
    };
    GskRoundedRect rect;
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, w, h);
    graphene_size_t tl = corner(1), tr = corner(2), br = corner(4), bl = corner(8);
    gsk_rounded_rect_init(&rect, &bounds, &tl, &tr, &br, &bl);
    return rect;
}

// Paints from back to front: section card, shadow, fill, painter, children, border. The order of
// the blocks is the stacking order, and each clip pushed on the way must be popped again on the
// same path.
static void zox_flipped_snapshot(GtkWidget *widget, GtkSnapshot *snapshot) {
    const FlippedState &st = *ZOX_FLIPPED(widget)->state;
    float w = float(gtk_widget_get_width(widget)), h = float(gtk_widget_get_height(widget));
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, w, h);
    if (st.section_card) {
        platform::appkit::Surface card;
        card.radius = *st.section_card;
        GskRoundedRect r = outline_of(card, w, h);
        GdkRGBA fill{0.5f, 0.5f, 0.5f, 0.1f};
        // The clip rounds the card's fill and also trims separators that would run past its edges.
        gtk_snapshot_push_rounded_clip(snapshot, &r);
        gtk_snapshot_append_color(snapshot, &fill, &bounds);
        GdkRGBA line{0.5f, 0.5f, 0.5f, 0.35f};
        for (double y : st.separators) {
            graphene_rect_t r =
                GRAPHENE_RECT_INIT(float(st.separator_x), float(y), float(st.separator_length), 1);
            gtk_snapshot_append_color(snapshot, &line, &r);
        }
        gtk_snapshot_pop(snapshot);
    }
    bool masked = false;
    GskRoundedRect outline{};
    // Without a surface there is no outline, so the override is painted as a plain rectangle. With
    // one it is handled below, in the rounded shape.
    if (st.fill_override && !st.surface) {
        GdkRGBA c = to_gdk(*st.fill_override);
        gtk_snapshot_append_color(snapshot, &c, &bounds);
    }
    if (st.surface) {
        const auto &s = *st.surface;
        outline = outline_of(s, w, h);
        // Drawn before any mask is pushed, since the shadow lies outside the outline and would be
        // cut away.
        if (s.shadow) {
            GdkRGBA c = to_gdk(s.shadow->color);
            gtk_snapshot_append_outset_shadow(snapshot, &outline, &c, float(s.shadow->dx),
                                              float(s.shadow->dy), 0,
                                              float(std::max(s.shadow->blur, 0.0) * 0.5));
        }
        if (st.fill_override || s.fill) {
            // The override wins while it is set; the surface's own fill stays stored and shows
            // again once the override is taken off.
            GdkRGBA c = to_gdk(st.fill_override ? *st.fill_override : *s.fill);
            gtk_snapshot_push_rounded_clip(snapshot, &outline);
            gtk_snapshot_append_color(snapshot, &c, &bounds);
            gtk_snapshot_pop(snapshot);
        }
        // The mask covers the painter, the children and the border, and is held until the end of
        // the function. A view with a shadow leaves its children unmasked, and so does one with
        // neither a radius nor a clip.
        masked = !s.shadow && (s.radius > 0 || s.clip);
        if (masked)
            gtk_snapshot_push_rounded_clip(snapshot, &outline);
    }
    // An empty area is skipped, so the painter can count on a width and height above 0.
    if (st.painter && w > 0 && h > 0) {
        // Needed even when the mask is off, as with a shadow, so that the painting stays inside
        // the rounded outline in each case. With the mask on it is merely clipped twice.
        if (st.surface)
            gtk_snapshot_push_rounded_clip(snapshot, &outline);
        cairo_t *cr = gtk_snapshot_append_cairo(snapshot, &bounds);
        st.painter(cr, w, h);
        // Ends the drawing before the clip is popped; the painter must not keep the context.
        cairo_destroy(cr);
        if (st.surface)
            gtk_snapshot_pop(snapshot);
    }
    for (GtkWidget *c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c))
        if (ZOX_IS_CLIP(c))
            gtk_widget_snapshot_child(widget, c, snapshot);
    if (st.surface && st.surface->border && st.surface->border->width > 0) {
        float half = std::max(0.0f, std::min(w, h) / 2);
        // Opposite sides may at most meet in the middle: a width of 3 on a view 10 by 4 becomes 2.
        float bw = std::min(float(st.surface->border->width), half);
        float widths[4] = {bw, bw, bw, bw};
        GdkRGBA c = to_gdk(st.surface->border->color);
        GdkRGBA colors[4] = {c, c, c, c};
        // Comes after the children, so they cannot cover the border. The outline was filled in
        // above, since both blocks depend on the surface being set.
        gtk_snapshot_append_border(snapshot, &outline, widths, colors);
    }
    if (masked)
        gtk_snapshot_pop(snapshot);
}

// Layout-only containers never take picks, so the views behind them get the pointer.
static gboolean zox_flipped_contains(GtkWidget *widget, double x, double y) {
    // GTK asks every container under a pick, most for points far outside:
    // those are turned away here, before the input rule's tables.
    const double *s = ZOX_FLIPPED(widget)->state->slop;
    // With a width of 100 and a right slop of 10, x 109 goes on to the input rule and 110 is
    // refused; with a left slop of 10, x -10 still passes.
    if (x < -s[1] || y < -s[0] || x >= gtk_widget_get_width(widget) + s[3] ||
        y >= gtk_widget_get_height(widget) + s[2])
        return FALSE;
    return platform::appkit::detail::container_pick(widget, x, y);
}

static void zox_flipped_class_init(ZoxFlippedClass *klass) {
    GTK_WIDGET_CLASS(klass)->contains = zox_flipped_contains;
    G_OBJECT_CLASS(klass)->dispose = zox_flipped_dispose;
    G_OBJECT_CLASS(klass)->finalize = zox_flipped_finalize;
    GTK_WIDGET_CLASS(klass)->measure = zox_flipped_measure;
    GTK_WIDGET_CLASS(klass)->size_allocate = zox_flipped_size_allocate;
    GTK_WIDGET_CLASS(klass)->snapshot = zox_flipped_snapshot;
}

static void zox_flipped_init(ZoxFlipped *self) {
    self->state = new FlippedState;
}

namespace platform::appkit {
namespace {

// The way from a child to its stored place. Null means the child is not directly in a flipped
// container, and the setters below then do nothing.
ZoxClip *clip_of(Widget *child) {
    GtkWidget *parent = gtk_widget_get_parent(child);
    return parent && ZOX_IS_CLIP(parent) ? ZOX_CLIP(parent) : nullptr;
}

} // namespace

Widget *flipped_new() {
    return GTK_WIDGET(g_object_new(zox_flipped_get_type(), nullptr));
}
bool is_flipped(Widget *w) {
    return w && ZOX_IS_FLIPPED(w);
}

// The child must have no parent yet, as gtk_widget_set_parent demands. It starts with a default
// place, so its frame has to be set afterwards.
void flipped_append(Widget *flipped, Widget *child) {
    g_return_if_fail(is_flipped(flipped));
    g_return_if_fail(GTK_IS_WIDGET(child));
    auto *clip = ZOX_CLIP(g_object_new(zox_clip_get_type(), nullptr));
    // The wrapper's pointer and the parent link are set together, because measuring, drawing and
    // dispose go by the pointer alone.
    clip->child = child;
    // A container is never below its minimum (0), and draws its shadow and its
    // children outside its frame as a native view does.
    if (ZOX_IS_FLIPPED(child))
        gtk_widget_set_overflow(GTK_WIDGET(clip), GTK_OVERFLOW_VISIBLE);
    gtk_widget_set_parent(child, GTK_WIDGET(clip));
    gtk_widget_set_parent(GTK_WIDGET(clip), flipped);
}

void flipped_move_last(Widget *flipped, Widget *child) {
    g_return_if_fail(is_flipped(flipped));
    g_return_if_fail(GTK_IS_WIDGET(child));
    if (ZoxClip *clip = clip_of(child); clip && gtk_widget_get_parent(GTK_WIDGET(clip)) == flipped)
        gtk_widget_insert_before(GTK_WIDGET(clip), flipped, nullptr);
}

void flipped_remove(Widget *flipped, Widget *child) {
    g_return_if_fail(is_flipped(flipped));
    g_return_if_fail(GTK_IS_WIDGET(child));
    ZoxClip *clip = clip_of(child);
    if (!clip || gtk_widget_get_parent(GTK_WIDGET(clip)) != flipped)
        return;
    // The child leaves the wrapper first and the pointer is cleared, so the wrapper's dispose does
    // not unparent it a second time. A caller that wants the child to outlive this must hold a
    // reference.
    gtk_widget_unparent(child);
    clip->child = nullptr;
    gtk_widget_unparent(GTK_WIDGET(clip));
}

std::size_t flipped_child_count(Widget *flipped) {
    g_return_val_if_fail(is_flipped(flipped), 0);
    std::size_t n = 0;
    for (GtkWidget *c = gtk_widget_get_first_child(flipped); c; c = gtk_widget_get_next_sibling(c))
        n += ZOX_IS_CLIP(c) ? 1 : 0;
    return n;
}

Widget *flipped_child_at(Widget *flipped, std::size_t index) {
    g_return_val_if_fail(is_flipped(flipped), nullptr);
    for (GtkWidget *c = gtk_widget_get_first_child(flipped); c; c = gtk_widget_get_next_sibling(c))
        if (ZOX_IS_CLIP(c) && index-- == 0)
            return ZOX_CLIP(c)->child;
    return nullptr;
}

void set_child_frame(Widget *child, const Frame &frame) {
    g_return_if_fail(GTK_IS_WIDGET(child));
    if (ZoxClip *clip = clip_of(child)) {
        clip->place->frame = frame;
        if (GtkWidget *parent = gtk_widget_get_parent(GTK_WIDGET(clip)))
            gtk_widget_queue_allocate(parent);
    }
}

void set_child_fills(Widget *child, bool fills) {
    g_return_if_fail(GTK_IS_WIDGET(child));
    // An unchanged value returns without queueing another layout.
    if (ZoxClip *clip = clip_of(child); clip && clip->place->fills != fills) {
        clip->place->fills = fills;
        if (GtkWidget *parent = gtk_widget_get_parent(GTK_WIDGET(clip)))
            gtk_widget_queue_allocate(parent);
    }
}

// Looks past the wrapper to the container itself, so callers never have to deal with the wrapper.
Widget *holding_flipped(Widget *child) {
    g_return_val_if_fail(GTK_IS_WIDGET(child), nullptr);
    ZoxClip *clip = clip_of(child);
    GtkWidget *parent = clip ? gtk_widget_get_parent(GTK_WIDGET(clip)) : nullptr;
    return parent && ZOX_IS_FLIPPED(parent) ? parent : nullptr;
}

// Climbs only through direct nesting of containers and stops at the first other widget in between.
// A child held by none gives null.
Widget *outermost_flipped(Widget *child) {
    Widget *top = nullptr;
    for (Widget *up = holding_flipped(child); up; up = holding_flipped(up))
        top = up;
    return top;
}

void set_child_transform(Widget *child, const std::optional<CentreTransform> &transform) {
    g_return_if_fail(GTK_IS_WIDGET(child));
    if (ZoxClip *clip = clip_of(child)) {
        clip->place->transform = transform;
        // The transform is built into the wrapper's allocation, so a redraw alone would not show
        // the change.
        if (GtkWidget *parent = gtk_widget_get_parent(GTK_WIDGET(clip)))
            gtk_widget_queue_allocate(parent);
    }
}

namespace detail {

void open_pick(Widget *child, bool open) {
    g_return_if_fail(GTK_IS_WIDGET(child));
    ZoxClip *clip = clip_of(child);
    // A nested container already has a wrapper with visible overflow; clipping it here would cut
    // off its shadow and children outside the frame.
    if (!clip || ZOX_IS_FLIPPED(child))
        return;
    // Hidden overflow would also refuse picks outside the frame. Opening therefore makes the
    // overflow visible and moves the clipping into the wrapper's snapshot, so the look stays the
    // same while the reach grows.
    clip->clips_drawing = open;
    gtk_widget_set_overflow(GTK_WIDGET(clip), open ? GTK_OVERFLOW_VISIBLE : GTK_OVERFLOW_HIDDEN);
    gtk_widget_queue_draw(GTK_WIDGET(clip));
}

// The size the container gave, which can be smaller than the child's own, since the child is never
// allocated below its minimum.
std::optional<std::pair<double, double>> wrapper_size(Widget *child) {
    g_return_val_if_fail(GTK_IS_WIDGET(child), std::nullopt);
    ZoxClip *clip = clip_of(child);
    if (!clip)
        return std::nullopt;
    return std::pair<double, double>{gtk_widget_get_width(GTK_WIDGET(clip)),
                                     gtk_widget_get_height(GTK_WIDGET(clip))};
}

bool is_wrapper(Widget *w) {
    return ZOX_IS_CLIP(w);
}

void set_container_slop(Widget *w, double top, double left, double bottom, double right) {
    g_return_if_fail(is_flipped(w));
    // Read only while picking, so nothing is redrawn or laid out. The order of the four must match
    // zox_flipped_contains.
    double *s = ZOX_FLIPPED(w)->state->slop;
    s[0] = top;
    s[1] = left;
    s[2] = bottom;
    s[3] = right;
}

} // namespace detail

bool in_flipped(Widget *child) {
    g_return_val_if_fail(GTK_IS_WIDGET(child), false);
    return clip_of(child) != nullptr;
}

bool flipped_detach(Widget *child) {
    g_return_val_if_fail(GTK_IS_WIDGET(child), false);
    ZoxClip *clip = clip_of(child);
    if (!clip)
        return false;
    // The holder is looked up here, so the caller needs to know only the child. False means that
    // it was in no flipped container and is left untouched.
    flipped_remove(gtk_widget_get_parent(GTK_WIDGET(clip)), child);
    return true;
}

void flipped_set_surface(Widget *flipped, const std::optional<Surface> &surface) {
    g_return_if_fail(is_flipped(flipped));
    ZOX_FLIPPED(flipped)->state->surface = surface;
    gtk_widget_queue_draw(flipped);
}

void flipped_set_background(Widget *flipped, const Rgba &fill) {
    g_return_if_fail(is_flipped(flipped));
    auto &surface = ZOX_FLIPPED(flipped)->state->surface;
    // Creates a default surface when there is none; otherwise the radius, border and shadow stay
    // as they are and only the fill changes.
    if (!surface)
        surface.emplace();
    surface->fill = fill;
    gtk_widget_queue_draw(flipped);
}

void flipped_set_section_separators(Widget *flipped, std::vector<double> ys, double x, double length) {
    g_return_if_fail(ZOX_IS_FLIPPED(flipped));
    FlippedState &st = *ZOX_FLIPPED(flipped)->state;
    // Spares a redraw when a layout pass sends the same lines again. They are visible only while a
    // section card is set.
    if (st.separators == ys && st.separator_x == x && st.separator_length == length)
        return;
    st.separators = std::move(ys);
    st.separator_x = x;
    st.separator_length = std::max(length, 0.0);
    gtk_widget_queue_draw(flipped);
}

void flipped_set_section_card(Widget *flipped, double radius) {
    g_return_if_fail(is_flipped(flipped));
    ZOX_FLIPPED(flipped)->state->section_card = radius;
    gtk_widget_queue_draw(flipped);
}

void flipped_set_fill_override(Widget *flipped, const std::optional<Rgba> &fill) {
    g_return_if_fail(is_flipped(flipped));
    auto &override_fill = ZOX_FLIPPED(flipped)->state->fill_override;
    // An animation may send the same colour repeatedly; only a change costs a redraw.
    if (override_fill == fill)
        return;
    override_fill = fill;
    gtk_widget_queue_draw(flipped);
}

std::optional<Rgba> flipped_fill_override(Widget *flipped) {
    g_return_val_if_fail(is_flipped(flipped), std::nullopt);
    return ZOX_FLIPPED(flipped)->state->fill_override;
}

void flipped_set_painter(Widget *flipped, FlippedPainter painter) {
    g_return_if_fail(is_flipped(flipped));
    // An empty painter switches the painting off.
    ZOX_FLIPPED(flipped)->state->painter = std::move(painter);
    gtk_widget_queue_draw(flipped);
}

void flipped_on_resized(Widget *flipped, FlippedResized resized) {
    if (!ZOX_IS_FLIPPED(flipped))
        return;
    FlippedState &state = *ZOX_FLIPPED(flipped)->state;
    state.resized = std::move(resized);
    state.told_width = state.told_height = -1; // the next allocation is told, whatever its size
    // Asks for that allocation even if the layout is settled, so a new listener learns the current
    // size without waiting for a change.
    gtk_widget_queue_allocate(flipped);
}

bool flipped_has_painter(Widget *flipped) {
    g_return_val_if_fail(is_flipped(flipped), false);
    return bool(ZOX_FLIPPED(flipped)->state->painter);
}

const Surface *flipped_surface(Widget *flipped) {
    g_return_val_if_fail(is_flipped(flipped), nullptr);
    auto &surface = ZOX_FLIPPED(flipped)->state->surface;
    // Points into the container's state: it is valid only while the container lives and its
    // surface is not taken away, and later setters change what it shows.
    return surface ? &*surface : nullptr;
}

} // namespace platform::appkit
