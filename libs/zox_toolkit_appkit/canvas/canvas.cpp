/*
 * Keeps a list of drawing operations for each canvas and paints it when the widget redraws. replay
 * stores a copy in place of the whole previous list and asks for a redraw; the painter later finds
 * it by the view's key.
 */
#include "zox_toolkit_appkit/canvas/canvas.h"

#include "zox_toolkit_appkit/appkit.h"

#include "zox_toolkit_appkit/draw/paint.h"
#include "zox_toolkit_appkit/draw/slots.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/canvas.h"

namespace zox_toolkit_appkit::canvas {
namespace pa = platform::appkit;

namespace {

using Ops = std::shared_ptr<const std::vector<zox_spec::DrawOp>>;

// OPS; swept with every other side table when the view is released.
SideTable<Ops> &ops_table() {
    return drawing_slots().ops;
}

Key key(pa::Widget *w) {
    return key_of(view_of(w));
}

} // namespace

pa::Widget *make_canvas(zox_spec::NodeId node) {
    pa::Widget *view = pa::canvas_new();
    tables().key_nodes.insert(key(view), node);
    Key k = key(view);
    // Captures the key, not a list, so each paint sees the latest one; the copied shared pointer
    // keeps that list alive even if the table entry is replaced meanwhile.
    pa::canvas_set_painter(view, [k](cairo_t *cr, double, double height) {
        // The table is only read for the copy, never held while painting.
        Ops ops = ops_table().get(k).value_or(nullptr);
        if (ops)
            draw::paint_flipped(cr, *ops, height, 1.0);
    });
    return view;
}

void replay(pa::Widget *view, const std::vector<zox_spec::DrawOp> &ops) {
    ops_table().insert(key(view), std::make_shared<const std::vector<zox_spec::DrawOp>>(ops));
    pa::queue_draw(view);
}

// Null when nothing was replayed; replaying no operations gives an empty list instead.
Ops stored_ops(pa::Widget *view) {
    return ops_table().get(key(view)).value_or(nullptr);
}

} // namespace zox_toolkit_appkit::canvas

namespace zox_toolkit_appkit {
namespace pa = platform::appkit;

// The two sizes are ignored, as the painter uses the height it gets at paint time.
void AppKit::replay(zox_spec::NativeView view, const std::vector<zox_spec::DrawOp> &ops, double, double) {
    if (widget_of(view))
        canvas::replay(widget_of(view), ops);
}

} // namespace zox_toolkit_appkit
