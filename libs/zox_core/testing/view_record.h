#pragma once
// What the recording toolkit knows of one native view: everything the core
// asked of it, kept for assertions.
#include "zox_spec/a11y/a11y_props.h"
#include "zox_spec/anim/anim_spec.h"
#include "zox_spec/draw/draw_op.h"
#include "zox_spec/event/gesture.h"
#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/toolkit/drag_ops.h"
#include "zox_spec/toolkit/list_ops.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/toolkit/view_state.h"
#include "zox_spec/transfer/target.h"
#include "zox_spec/value/node_id.h"

#include "zox_geometry/space/insets.h"
#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/size.h"
#include "zox_geometry/space/transform.h"

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace zox_core::testing {

struct AppliedPatch {
    std::any patch;
    std::optional<zox_spec::AnimSpec> anim;
};

struct ViewRecord {
    // How the view came to be. Only realised views (and their replacements)
    // carry a node kind that patches and measurements must match.
    enum class Origin { Realized, Replacement, Window, Cell };

    zox_spec::NativeView view;
    Origin origin = Origin::Realized;
    std::string kind; // the realised kind; "window" for window contents, "cell" for list cells
    std::optional<zox_spec::NodeId> node;
    std::any props;
    std::vector<AppliedPatch> patches; // in the order applied

    std::optional<zox_spec::NativeView> parent;
    std::vector<zox_spec::NativeView> children;

    std::optional<zox_geometry::Rect> frame; // the last set_frame
    std::optional<zox_spec::AnimSpec> frame_anim;
    zox_spec::A11yProps a11y;
    std::string tooltip;
    double opacity = 1.0;
    std::optional<zox_spec::AnimSpec> opacity_anim;
    zox_geometry::Transform transform;
    zox_geometry::Size transform_size; // the laid-out size the transform was given
    bool enabled = true;
    bool presented = true;
    bool selectable = false;
    zox_spec::TextInputTraits input_traits;
    std::optional<zox_spec::Cursor> cursor;
    bool drag_region = false;
    std::optional<bool> right_to_left;
    bool focusable = false;
    bool focused = false;
    zox_geometry::Insets hit_slop;
    std::vector<zox_spec::GestureKind> gestures; // in the order enabled, repeats kept
    std::vector<zox_spec::DrawOp> replayed;      // the last list replayed
    zox_geometry::Size replay_size;
    std::optional<zox_geometry::Rect> scrolled_to;
    std::optional<zox_geometry::Size> scroll_content; // the last set_scroll_content

    std::optional<std::vector<zox_spec::MenuItem>> context_menu;
    zox_spec::MenuBuilder context_menu_fn;
    zox_spec::MenuBuilder button_menu;
    zox_spec::DragSource drag_source;
    std::optional<zox_spec::transfer::Target> drop_target;
    std::optional<zox_spec::ListSource> list;
    std::optional<zox_spec::TreeSource> outline;
    zox_spec::RefreshHandle refresh;

    zox_spec::NativeSnapshot native; // what read_native answers; tests fill it in

    std::optional<zox_spec::NativeView> replaced_by; // set_selectable or set_input_traits swapped it
    bool piece_released = false;
    bool released = false;
};

} // namespace zox_core::testing
