#pragma once
// Toolkit operations of the application: menus, toolbars, dialogs, system
// settings and services.
#include "zox_spec/forward.h"
#include "zox_spec/support/edges.h"
#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/toolkit/app_services.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/toolkit/toolkit_metrics.h"

#include "zox_geometry/color/color.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace zox_spec {

class ToolkitApp {
public:
    virtual ~ToolkitApp() = default;

    // Diagnostic names of the backend ("macos-appkit") and its toolkit key ("appkit").
    virtual std::string_view backend_name() = 0;
    virtual std::string_view toolkit_key() = 0;
    virtual Support capability(Cap cap) = 0;
    // The same record for the life of the process.
    virtual ToolkitMetrics metrics() = 0;

    virtual void set_app_menu(const std::vector<MenuItem> &items) = 0;
    virtual void set_dock_menu(const std::vector<MenuItem> &items) = 0;
    virtual void set_context_menu(NativeView view, NodeId node, const std::vector<MenuItem> &items) = 0;
    virtual void set_context_menu_fn(NativeView view, NodeId node, MenuBuilder builder) = 0;
    virtual void set_button_menu(NativeView view, NodeId node, MenuBuilder builder) = 0;
    // Whether the edit applied.
    virtual bool edit_toolbar(NativeView root, const std::vector<ToolbarOp> &ops) = 0;
    // Whether the patch applied; false when the window shows no toolbar to patch.
    virtual bool update_toolbar(NativeView root, const ToolbarPatch &patch) = 0;

    // Answers come back as Presented events with the id.
    virtual void present(std::uint64_t id, const PresentSpec &spec) = 0;
    virtual void dismiss(std::uint64_t id) = 0;
    virtual bool share(const share::ShareSpec &spec, std::optional<NativeView> anchor) = 0;
    virtual void open_url(std::string_view url) = 0;
    virtual void open_url_with_application(std::string_view url, const applications::Application &application,
                                           applications::OpenCompletion completion) = 0;
    virtual std::expected<applications::ApplicationHandlers, applications::ApplicationError>
    application_handlers(const applications::ApplicationQuery &query) = 0;
    // High priority when urgent, else medium.
    virtual void announce(std::string_view text, bool urgent) = 0;

    virtual bool dark_mode() = 0;
    virtual bool reduce_motion() = 0;
    virtual zox_geometry::Color system_color(SystemColor color) = 0;
    virtual void set_appearance(Appearance appearance) = 0;
    virtual void set_app_badge(const AppBadge &badge) = 0;
    // Replaces the shown status items.
    virtual void set_status_items(const std::vector<StatusItemSpec> &items) = 0;
    virtual void set_app_progress(const AppProgress &progress) = 0;
    virtual void set_dock_visible(bool visible) = 0;
    virtual void set_keep_running(bool keep_running) = 0;
    virtual void quit_app() = 0;
    virtual Modifiers modifiers() = 0;
    virtual void set_edit_state(const EditState &state) = 0;
    virtual void set_undo_state(const UndoState &state) = 0;
    virtual std::vector<FontFamilyInfo> font_families() = 0;
    virtual PointerKind primary_pointer() = 0;
    // Whether native work (animations, layout) is idle.
    virtual bool ui_idle() = 0;
    virtual TextMetrics measure_text(std::string_view text, const FontSpec &style) = 0;

    // Controls of touch systems. A desktop backend has neither, and the
    // defaults do nothing with them.
    virtual void defer_system_gestures(Edges) {}
    virtual void set_status_bar_hidden(bool) {}
};

} // namespace zox_spec
