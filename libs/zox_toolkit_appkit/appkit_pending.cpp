// Operations this backend does not offer yet: windows, lists, drawing, input,
// images and the application services come with the issues that build them.
// Each answers as a backend without the feature does.
#include "zox_toolkit_appkit/appkit.h"

namespace zox_toolkit_appkit {

void AppKit::set_scroll_content(zox_spec::NativeView, double, double) {}
void AppKit::set_presented(zox_spec::NativeView, bool) {}
void AppKit::set_drag_region(zox_spec::NativeView, bool) {}
void AppKit::scroll_to(zox_spec::NativeView, const zox_geometry::Rect &, bool) {}
void AppKit::attach_list(zox_spec::NativeView, const zox_spec::ListSource &) {}
void AppKit::attach_tree(zox_spec::NativeView, const zox_spec::TreeSource &) {}
bool AppKit::list_scroll(zox_spec::NativeView, const zox_spec::ListScrollRequest &) {
    return {};
}
std::vector<zox_spec::Monitor> AppKit::monitors() {
    return {};
}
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
void AppKit::set_dock_menu(const std::vector<zox_spec::MenuItem> &) {}
bool AppKit::share(const zox_spec::share::ShareSpec &, std::optional<zox_spec::NativeView>) {
    return {};
}
void AppKit::open_url_with_application(std::string_view, const zox_spec::applications::Application &,
                                       zox_spec::applications::OpenCompletion) {}
std::expected<zox_spec::applications::ApplicationHandlers, zox_spec::applications::ApplicationError>
AppKit::application_handlers(const zox_spec::applications::ApplicationQuery &) {
    return zox_spec::applications::ApplicationHandlers{};
}
void AppKit::set_app_badge(const zox_spec::AppBadge &) {}
void AppKit::set_status_items(const std::vector<zox_spec::StatusItemSpec> &) {}
void AppKit::set_app_progress(const zox_spec::AppProgress &) {}
void AppKit::set_dock_visible(bool) {}

} // namespace zox_toolkit_appkit
