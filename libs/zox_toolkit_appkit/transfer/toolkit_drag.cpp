// The toolkit's drag and drop operations.
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/transfer/drag.h"
#include "zox_toolkit_appkit/views/emit.h"

namespace zox_toolkit_appkit {

// The source arrives by value and is moved on, so its callbacks are not copied again here.
void AppKit::set_drag_source(zox_spec::NativeView view, zox_spec::DragSource source) {
    transfer::set_drag_source(widget_of(view), std::move(source));
}

// An empty target is passed on unchanged.
void AppKit::set_drop_target(zox_spec::NativeView view,
                             const std::optional<zox_spec::transfer::Target> &target) {
    transfer::set_drop_target(widget_of(view), target);
}

} // namespace zox_toolkit_appkit
