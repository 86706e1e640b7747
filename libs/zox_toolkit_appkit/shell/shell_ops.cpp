// The toolkit operations of the application shell: windows, the menu bar,
// dialogs, the toolbar, opening URLs and quitting.
#include "zox_toolkit_appkit/appkit.h"

#include "zox_toolkit_appkit/app_menus/app_menus.h"
#include "zox_toolkit_appkit/applications/handlers.h"
#include "zox_toolkit_appkit/dialogs/present.h"
#include "zox_toolkit_appkit/images/native_image.h"
#include "zox_toolkit_appkit/status_item/status_items.h"
#include "zox_toolkit_appkit/toolbar/toolbar.h"
#include "zox_toolkit_appkit/views/emit.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "zox_localization/locale/state.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/application.h"
#include "platform/appkit/popover.h"
#include "platform/appkit/share_popover.h"
#include "platform/appkit/window.h"

#include <algorithm>
#include <cmath>

namespace zox_toolkit_appkit {
namespace pa = platform::appkit;
using zox_spec::NativeView;

std::expected<NativeView, zox_spec::OpenWindowError>
AppKit::open_window(std::uint64_t root, const zox_spec::WindowOptions &options, bool auxiliary) {
    // The result holds a value on this path, the view of what open_secondary returns; no
    // OpenWindowError is made here.
    return view_of(windows::open_secondary(zox_spec::NodeId{root}, options, auxiliary));
}

void AppKit::apply_window(NativeView root, const zox_spec::WindowCommand &command) {
    windows::apply(widget_of(root), command);
}

void AppKit::close_window(NativeView root) {
    windows::close(widget_of(root));
}

void AppKit::focus_window(NativeView root) {
    // root is a view inside the window, so the window has to be looked up first. A view that has
    // none is ignored.
    if (pa::Widget *window = windows::window_for(widget_of(root)))
        pa::app_window_present(window);
}

void AppKit::set_window_title(NativeView root, std::string_view title) {
    // As with focusing, a root without a window leaves everything as it is.
    if (pa::Widget *window = windows::window_for(widget_of(root)))
        pa::app_window_set_title(window, title);
}

void AppKit::fit_window(NativeView root, double width, double height) {
    windows::fit(widget_of(root), width, height);
}

std::optional<zox_geometry::Rect> AppKit::window_frame(NativeView root) {
    return windows::frame(widget_of(root));
}

void AppKit::set_presented(NativeView view, bool shown) {
    // Acts on the given view itself, whatever it is; no window is looked up.
    pa::set_visible(widget_of(view), shown);
}

void AppKit::set_drag_region(NativeView view, bool region) {
    pa::set_drag_region(widget_of(view), region);
}

void AppKit::group_windows(const std::vector<NativeView> &roots) {
    std::vector<pa::Widget *> contents;
    // The contents keep the order of roots, so the caller's order is the one the grouping sees.
    for (NativeView v : roots)
        contents.push_back(widget_of(v));
    windows::group(contents);
}

std::vector<zox_spec::NodeId> AppKit::window_tab_order(NativeView root) {
    return windows::tab_order(widget_of(root));
}

bool AppKit::toggle_sidebar(NativeView view) {
    return windows::toggle_sidebar(widget_of(view));
}

std::vector<zox_spec::Monitor> AppKit::monitors() {
    std::vector<zox_spec::Monitor> out;
    for (const pa::DisplayMonitor &m : pa::display_monitors()) {
        zox_geometry::Rect frame{double(m.x), double(m.y), double(m.width), double(m.height)};
        // frame is the whole monitor and visible its work area. A 1920 by 1080 monitor with a 32
        // pixel bar on top gives a frame at y 0 with height 1080 and a visible area at y 32 with
        // height 1048.
        zox_geometry::Rect visible{double(m.work_x), double(m.work_y), double(m.work_width),
                                   double(m.work_height)};
        // out.empty() is read before the entry is appended, so the last field is true for the
        // first monitor listed and false for the others: two monitors give true, false.
        out.push_back(zox_spec::Monitor{m.connector, m.name, frame, visible, double(m.scale), out.empty()});
    }
    return out;
}

bool AppKit::open_popover(NativeView anchor, NativeView content, zox_spec::NodeId content_node,
                          const zox_geometry::Size &size) {
    // Sizes go to the nearest whole pixel, so 199.5 becomes 200. The dismissal callback captures
    // only the node id, so it does not depend on either view still being there.
    return pa::popover_open(widget_of(anchor), widget_of(content), int(std::lround(size.width)),
                            int(std::lround(size.height)),
                            [content_node] { emit(content_node, zox_spec::Event::PopoverDismissed{}); });
}

void AppKit::close_popover(NativeView content) {
    pa::popover_close(widget_of(content));
}

void AppKit::resize_popover(NativeView content) {
    pa::Widget *w = widget_of(content);
    // The content's own size once the core has laid it out anew.
    int width = pa::measure_width(w).natural;
    pa::popover_resize(w, width, pa::measure_height(w, width).natural);
}

void AppKit::show_toast(NativeView view, std::string_view text) {
    pa::Widget *window = pa::window_of(widget_of(view));
    // A view outside any window, or in one that is not an app window, gets neither the toast nor
    // the announcement.
    if (!window || !pa::is_app_window(window))
        return;
    pa::toast_show(window, text);
    announce(text, false);
}

void AppKit::set_app_menu(const std::vector<zox_spec::MenuItem> &items) {
    app_menus::set_app_menu(items);
}

bool AppKit::edit_toolbar(NativeView root, const std::vector<zox_spec::ToolbarOp> &ops) {
    return toolbar::edit(widget_of(root), ops);
}

bool AppKit::update_toolbar(NativeView root, const zox_spec::ToolbarPatch &patch) {
    return toolbar::update(widget_of(root), patch);
}

void AppKit::present(std::uint64_t id, const zox_spec::PresentSpec &spec) {
    dialogs::present(id, spec);
}

void AppKit::dismiss(std::uint64_t id) {
    dialogs::dismiss(id);
}

// Finds a widget and a rectangle in its coordinates for the popover to point at, then builds the
// entries. False comes back early when there is no widget to point at; otherwise the answer is
// that of share_popup.
bool AppKit::share(const zox_spec::share::ShareSpec &spec, std::optional<NativeView> anchor) {
    pa::Widget *at = nullptr;
    pa::ShareRect rect;
    if (anchor) {
        at = widget_of(*anchor);
        if (!at)
            return false;
        // With an anchor the popover points at the whole widget, so the rectangle starts at 0, 0
        // and has the widget's size.
        rect = {0, 0, pa::width(at), pa::height(at)};
    } else {
        // Without an anchor: near the top-right corner of the active window's content.
        for (pa::Widget *window : windows::all())
            if (pa::app_window_active(window))
                at = pa::app_window_content(window);
        if (!at)
            return false;
        // A one-pixel target 30 in from the right and 30 down. Content 800 wide gives x 770;
        // content 20 wide would give -10, which max turns into 0.
        rect = {std::max(pa::width(at) - 30, 0), 30, 1, 1};
    }
    std::vector<pa::ShareEntry> actions;
    // An action without a symbol gets an empty icon name, and the entries keep the order of
    // spec.actions.
    for (const zox_spec::share::ShareAction &a : spec.actions)
        actions.push_back(
            {a.label, a.action, a.symbol ? images::symbol_icon_name(*a.symbol) : std::string()});
    // The popover also gets the localized copy label. A chosen action comes back as a MenuAction
    // on the application node, carrying the id given in the spec, so the view that opened the
    // popover is not part of the event.
    return pa::share_popup(at, rect, {spec.url, spec.text}, std::move(actions),
                           zox_localization::t("zox_copy"), [](std::uint64_t action) {
                               emit(zox_spec::NodeId::application(), zox_spec::Event::MenuAction{action});
                           });
}

void AppKit::open_url(std::string_view url) {
    pa::show_uri(url);
}

void AppKit::open_url_with_application(std::string_view url,
                                       const zox_spec::applications::Application &application,
                                       zox_spec::applications::OpenCompletion completion) {
    // completion is moved on, so reporting the outcome is up to applications::open alone.
    applications::open(url, application, std::move(completion));
}

std::expected<zox_spec::applications::ApplicationHandlers, zox_spec::applications::ApplicationError>
AppKit::application_handlers(const zox_spec::applications::ApplicationQuery &query) {
    return applications::handlers(query);
}

void AppKit::set_dock_menu(const std::vector<zox_spec::MenuItem> &items) {
    // The dock menu, badge, progress and dock visibility share the status_item module with the
    // status items, so changes to one of them belong there.
    status_item::set_dock_menu(items);
}

void AppKit::set_app_badge(const zox_spec::AppBadge &badge) {
    status_item::set_badge(badge);
}

void AppKit::set_status_items(const std::vector<zox_spec::StatusItemSpec> &items) {
    status_item::set_items(items);
}

void AppKit::set_app_progress(const zox_spec::AppProgress &progress) {
    status_item::set_progress(progress);
}

void AppKit::set_dock_visible(bool visible) {
    status_item::set_dock_visible(visible);
}

void AppKit::set_keep_running(bool keep_running) {
    // Kept with the windows and not with the application object.
    windows::set_keep_running(keep_running);
}

void AppKit::quit_app() {
    // No window is asked here; the request goes straight to the platform layer.
    pa::app_quit();
}

void AppKit::set_edit_state(const zox_spec::EditState &state) {
    // Edit and undo state go to the module that also holds the menu from set_app_menu.
    app_menus::set_edit_state(state);
}

void AppKit::set_undo_state(const zox_spec::UndoState &state) {
    app_menus::set_undo_state(state);
}

} // namespace zox_toolkit_appkit
