// Operations this backend does not offer yet: windows, lists, drawing, input,
// images and the application services come with the issues that build them.
// Each answers as a backend without the feature does.
#include "zox_toolkit_appkit/appkit.h"

namespace zox_toolkit_appkit {

void AppKit::set_scroll_content(zox_spec::NativeView, double, double) {}
void AppKit::scroll_to(zox_spec::NativeView, const zox_geometry::Rect &, bool) {}
void AppKit::group_windows(const std::vector<zox_spec::NativeView> &) {}
std::vector<zox_spec::NodeId> AppKit::window_tab_order(zox_spec::NativeView) {
    return {};
}
bool AppKit::toggle_sidebar(zox_spec::NativeView) {
    return {};
}
zox_spec::ToolkitMetrics AppKit::metrics() {
    return {};
}

} // namespace zox_toolkit_appkit
