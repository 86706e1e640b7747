#pragma once
// Toolkit operations of the application: the services that take no view, from
// the menu bar, dialogs and system settings to displays and images. The core
// reaches them as one part (the tree's `app()`); a backend without a feature
// keeps the default, which does nothing or answers that it is not there.
#include "zox_spec/event/gesture.h"
#include "zox_spec/font/font_family_info.h"
#include "zox_spec/forward.h"
#include "zox_spec/keys/modifiers.h"
#include "zox_spec/support/cap.h"
#include "zox_spec/support/edges.h"
#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/toolkit/app_services.h"
#include "zox_spec/toolkit/image_ops.h"
#include "zox_spec/toolkit/monitor.h"
#include "zox_spec/toolkit/toolkit_metrics.h"

#include "zox_geometry/color/color.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

namespace zox_spec {

class ToolkitApp : public ToolkitImages {
public:
    ~ToolkitApp() override = default;

    // Diagnostic names of the backend ("macos-appkit") and its toolkit key ("appkit").
    virtual std::string_view backend_name() = 0;
    virtual std::string_view toolkit_key() = 0;
    // Unsupported for every capability the backend does not claim.
    virtual Support capability(Cap) { return Support::Unsupported; }
    // The same record for the life of the process; the standard one unless the backend has its own.
    virtual ToolkitMetrics metrics() { return ToolkitMetrics{}; }
    // The displays, in the coordinates of `window_frame`; may be empty.
    virtual std::vector<Monitor> monitors() { return {}; }

    virtual void set_app_menu(const std::vector<MenuItem> &items) = 0;

    // Answers come back as Presented events with the id.
    virtual void present(std::uint64_t id, const PresentSpec &spec) = 0;
    virtual void dismiss(std::uint64_t id) = 0;
    virtual void open_url(std::string_view url) = 0;
    virtual void open_url_with_application(std::string_view url, const applications::Application &application,
                                           applications::OpenCompletion completion) = 0;
    virtual std::expected<applications::ApplicationHandlers, applications::ApplicationError>
    application_handlers(const applications::ApplicationQuery &query) = 0;
    // High priority when urgent, else medium.
    virtual void announce(std::string_view /*text*/, bool /*urgent*/) {}

    virtual bool dark_mode() { return false; }
    virtual bool reduce_motion() { return false; }
    virtual zox_geometry::Color system_color(SystemColor color) = 0;
    virtual void set_appearance(Appearance) {}
    virtual Modifiers modifiers() { return Modifiers{}; }
    virtual std::vector<FontFamilyInfo> font_families() { return {}; }
    virtual PointerKind primary_pointer() { return PointerKind::Mouse; }
    // Whether native work (animations, layout) is idle.
    virtual bool ui_idle() { return true; }
    virtual TextMetrics measure_text(std::string_view text, const FontSpec &style) = 0;
    virtual void set_keep_running(bool) {}
    virtual void quit_app() = 0;

    // The dock, the status area and the native Edit menu, where the system has them.
    virtual void set_dock_menu(const std::vector<MenuItem> &) {}
    virtual void set_app_badge(const AppBadge &) {}
    // Replaces the shown status items.
    virtual void set_status_items(const std::vector<StatusItemSpec> &) {}
    virtual void set_app_progress(const AppProgress &) {}
    virtual void set_dock_visible(bool) {}
    virtual void set_edit_state(const EditState &) {}
    virtual void set_undo_state(const UndoState &) {}

    // Controls of touch systems. A desktop backend has neither, and the
    // defaults do nothing with them.
    virtual void defer_system_gestures(Edges) {}
    virtual void set_status_bar_hidden(bool) {}
};

} // namespace zox_spec
