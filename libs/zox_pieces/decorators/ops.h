#pragma once
// The operations behind the modifiers of Decorated: wrapping operations that add
// a node (layout wrappers, surfaces, opacity) or act on the node inside them
// (gestures, cursor, selection, tweaks, accessibility), and the element-id node
// operation. Constant inputs create no reaction, except opacity's.
#include "zox_pieces/decorators/a11y_builder.h"
#include "zox_pieces/decorators/builder.h"
#include "zox_pieces/decorators/surface.h"
#include "zox_pieces/sources/reactive.h"

#include "zox_core/gesture/recognizer.h"
#include "zox_core/layout/size_layouts.h"
#include "zox_core/tree/tree_ops.h"

#include "zox_spec/event/event.h"
#include "zox_spec/ink/paint.h"
#include "zox_spec/toolkit/view_state.h"

#include "zox_geometry/space/insets.h"

#include <functional>
#include <optional>
#include <string>

namespace zox_pieces {

using zox_core::layout::Dimension;
using DragHandler = std::function<void(const zox_spec::Event::Drag &)>;
using TweakFn = std::function<void(zox_core::TreeOps &, RNode)>;

// Layout wrappers: "zox.layout" nodes over a shared cell the binding writes.
// No value: the toolkit metrics' default padding.
Wrap op_padding(std::optional<Reactive<zox_geometry::Insets>> insets);
Wrap op_min_width(Reactive<double> width);
// Each given side normalised (not finite or negative: 0), also on every change.
Wrap op_frame(std::optional<Reactive<double>> width, std::optional<Reactive<double>> height);
Wrap op_grow(Dimension dimension);

// Containers behind the piece.
Wrap op_background(Reactive<zox_spec::Paint> paint);
Wrap op_styled_surface(Reactive<Surface> surface, bool clip);
Wrap op_card();
Wrap op_opacity(Reactive<double> opacity);

// Acting on the node of everything inside, adding none.
Wrap op_cursor(Reactive<zox_spec::Cursor> cursor);
Wrap op_selectable();
Wrap op_on_tap(std::function<void()> action);
Wrap op_on_tap_at(std::function<void(zox_geometry::Point)> action);
Wrap op_on_drag(std::optional<zox_core::gesture::Axis> axis, DragHandler action);
// Enables the gesture kind and runs the handler on the node's events.
Wrap op_gesture(zox_spec::GestureKind kind, std::function<void(const zox_spec::Event &)> handler);
// The press gesture writing its down flag into the signal.
Wrap op_on_pressed(zox_reactive::Signal<bool> pressed);
Wrap op_tweak(TweakFn tweak);
Wrap op_a11y(std::function<A11yBuilder(A11yBuilder)> configure);
// Help texts on the node of everything inside.
Wrap op_tooltip(TextSource text);
Wrap op_touch_help(TextSource text);

// The element id on the element target of the piece's own node.
NodeOp op_id(std::string id);

} // namespace zox_pieces
