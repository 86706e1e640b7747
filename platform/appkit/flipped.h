#pragma once
// ZoxFlipped: the generic container. Its origin is top-left; each child sits
// in a zero-minimum clip wrapper placed at the frame the core computed, so a
// frame below the child's own minimum clips the child instead of upsetting
// GTK's layout. Its surface (rounded clip, fill, border, outset shadow) is drawn
// as render nodes beneath the children.
#include "platform/appkit/widget.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

extern "C" {
typedef struct _cairo cairo_t;
}

namespace platform::appkit {

struct Rgba {
    float red = 0, green = 0, blue = 0, alpha = 0;
    friend bool operator==(const Rgba &, const Rgba &) = default;
};

struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Frame &, const Frame &) = default;
};

// A 2-D affine transform about the frame's centre: x' = m11 x + m21 y + tx,
// y' = m12 x + m22 y + ty.
struct CentreTransform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, tx = 0, ty = 0;
    friend bool operator==(const CentreTransform &, const CentreTransform &) = default;
};

struct Surface {
    struct Shadow {
        Rgba color;
        double blur = 0, dx = 0, dy = 0;
    };
    struct Border {
        Rgba color;
        double width = 0;
    };
    std::optional<Shadow> shadow;
    std::optional<Border> border;
    double radius = 0;
    std::optional<Rgba> fill;
    std::uint8_t corners = 15; // 1 top-left, 2 top-right, 4 bottom-right, 8 bottom-left
    bool clip = false;
};

Widget *flipped_new();
bool is_flipped(Widget *w);

// Adds the child last (wrapped); the wrapper goes with the child.
void flipped_append(Widget *flipped, Widget *child);
// Moves an attached child to the end of the drawing order.
void flipped_move_last(Widget *flipped, Widget *child);
// Removes the child and its wrapper; does not release the child.
void flipped_remove(Widget *flipped, Widget *child);
// The children in order.
std::size_t flipped_child_count(Widget *flipped);
Widget *flipped_child_at(Widget *flipped, std::size_t index);

// The frame and transform of a child within its ZoxFlipped; a child of another
// parent ignores them. Only the allocation is redone.
void set_child_frame(Widget *child, const Frame &frame);
void set_child_transform(Widget *child, const std::optional<CentreTransform> &transform);
// A child that fills takes its ZoxFlipped's whole size, following it as it resizes.
void set_child_fills(Widget *child, bool fills);
// The ZoxFlipped the child sits in, or null.
Widget *holding_flipped(Widget *child);
// The last of the ZoxFlipped views holding the child one inside the other, or null.
Widget *outermost_flipped(Widget *child);
// Whether the widget sits in a ZoxFlipped's wrapper.
bool in_flipped(Widget *child);
// Takes the child out of its ZoxFlipped (wrapper and all); false when it is in none.
bool flipped_detach(Widget *child);

void flipped_set_surface(Widget *flipped, const std::optional<Surface> &surface);
// Replaces only the fill, making a plain surface first when there is none.
void flipped_set_background(Widget *flipped, const Rgba &fill);
void flipped_set_section_card(Widget *flipped, double radius);
// The lines between a section card's rows, drawn over the card (none: an empty list).
void flipped_set_section_separators(Widget *flipped, std::vector<double> ys, double x, double length);

const Surface *flipped_surface(Widget *flipped);
// A fill drawn in place of the surface's own (an animated background); none
// draws the surface's own fill again.
void flipped_set_fill_override(Widget *flipped, const std::optional<Rgba> &fill);
std::optional<Rgba> flipped_fill_override(Widget *flipped);
// Cairo drawing over the fill and beneath the children, within the surface's
// rounded outline (a gradient fill); null removes it.
using FlippedPainter = std::function<void(cairo_t *cr, double width, double height)>;
// Told each new size GTK gives the container, on the next turn of the main
// loop: what it does there may not run inside GTK's own layout.
using FlippedResized = std::function<void(double width, double height)>;
void flipped_on_resized(Widget *flipped, FlippedResized resized);
void flipped_set_painter(Widget *flipped, FlippedPainter painter);
bool flipped_has_painter(Widget *flipped);

} // namespace platform::appkit
