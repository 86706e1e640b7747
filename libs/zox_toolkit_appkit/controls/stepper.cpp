// The stepper: one spin button (its field and arrows in one widget).
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/controls/measure_util.h"
#include "zox_toolkit_appkit/controls/props_check.h"
#include "zox_toolkit_appkit/controls/renderers.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/controls.h"
#include "zox_spec/props/control_props.h"

namespace zox_toolkit_appkit::controls {
namespace pa = platform::appkit;

namespace {

zox_spec::NativeView make(AppKit &, const std::any &any, zox_spec::NodeId node) {
    const auto &props = props_or_stop<zox_spec::StepperProps>(any, "StepperProps");
    // A maximum below the minimum has no valid range (GTK refuses it): the minimum wins.
    double max = std::max(props.max, props.min);
    pa::Widget *spin = pa::spin_new(props.value, props.min, max, props.step, props.decimals);
    tables().targets.insert(key_of(view_of(spin)), node);
    // Each step and each typed value is committed at once.
    pa::connect(spin, "value-changed",
                [spin] { emit_for(spin, zox_spec::Event::ValueCommitted{pa::spin_value(spin)}); });
    return view_of(spin);
}

void update(AppKit &, zox_spec::NativeView view, const std::any &any) {
    const auto *patch = std::any_cast<zox_spec::StepperPatch>(&any);
    pa::Widget *spin = widget_of(view);
    if (!patch || !pa::is_spin(spin))
        return;
    pa::Quiet quiet(spin);
    pa::spin_set_value(spin, patch->value);
}

zox_geometry::Size measure(AppKit &, zox_spec::NativeView view, zox_spec::MeasureProposal) {
    pa::Widget *spin = widget_of(view);
    if (!pa::is_spin(spin))
        return {96, 24};
    return fitting(spin, 0, 22);
}

} // namespace

zox_spec::Renderer<AppKit> stepper_renderer() {
    return {"zox.piece.stepper", make, update, measure, nullptr};
}

} // namespace zox_toolkit_appkit::controls
