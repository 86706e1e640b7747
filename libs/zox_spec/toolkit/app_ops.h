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
#include "zox_spec/toolkit/operation_list.h"
#include "zox_spec/toolkit/toolkit_metrics.h"

#include "zox_geometry/color/color.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

namespace zox_spec {

// The operations, each listed once (operation_list.h says how).
#define ZOX_TOOLKIT_APP(PURE, HOOK)                                                                          \
    /* Diagnostic names of the backend ("macos-appkit") and its toolkit key ("appkit"). */                   \
    PURE((std::string_view), backend_name, ())                                                               \
    PURE((std::string_view), toolkit_key, ())                                                                \
    /* Unsupported for every capability the backend does not claim. */                                       \
    HOOK((Support), capability, (Cap), (return Support::Unsupported;))                                       \
    /* The same record for the life of the process; the standard one unless the backend has its own. */      \
    HOOK((ToolkitMetrics), metrics, (), (return ToolkitMetrics{};))                                          \
    /* The displays, in the coordinates of `window_frame`; may be empty. */                                  \
    HOOK((std::vector<Monitor>), monitors, (), (return {};))                                                 \
                                                                                                             \
    PURE((void), set_app_menu, (const std::vector<MenuItem> &items))                                         \
                                                                                                             \
    /* Answers come back as Presented events with the id. */                                                 \
    PURE((void), present, (std::uint64_t id, const PresentSpec &spec))                                       \
    PURE((void), dismiss, (std::uint64_t id))                                                                \
    PURE((void), open_url, (std::string_view url))                                                           \
    PURE((void), open_url_with_application,                                                                  \
         (std::string_view url, const applications::Application &application,                                \
          applications::OpenCompletion completion))                                                          \
    PURE((std::expected<applications::ApplicationHandlers, applications::ApplicationError>),                 \
         application_handlers, (const applications::ApplicationQuery &query))                                \
    /* High priority when urgent, else medium. */                                                            \
    HOOK((void), announce, (std::string_view /*text*/, bool /*urgent*/), ())                                 \
                                                                                                             \
    HOOK((bool), dark_mode, (), (return false;))                                                             \
    HOOK((bool), reduce_motion, (), (return false;))                                                         \
    PURE((zox_geometry::Color), system_color, (SystemColor color))                                           \
    HOOK((void), set_appearance, (Appearance), ())                                                           \
    HOOK((Modifiers), modifiers, (), (return Modifiers{};))                                                  \
    HOOK((std::vector<FontFamilyInfo>), font_families, (), (return {};))                                     \
    HOOK((PointerKind), primary_pointer, (), (return PointerKind::Mouse;))                                   \
    /* Whether native work (animations, layout) is idle. */                                                  \
    HOOK((bool), ui_idle, (), (return true;))                                                                \
    PURE((TextMetrics), measure_text, (std::string_view text, const FontSpec &style))                        \
    HOOK((void), set_keep_running, (bool), ())                                                               \
    PURE((void), quit_app, ())                                                                               \
                                                                                                             \
    /* The dock, the status area and the native Edit menu, where the system has them. */                     \
    HOOK((void), set_dock_menu, (const std::vector<MenuItem> &), ())                                         \
    HOOK((void), set_app_badge, (const AppBadge &), ())                                                      \
    /* Replaces the shown status items. */                                                                   \
    HOOK((void), set_status_items, (const std::vector<StatusItemSpec> &), ())                                \
    HOOK((void), set_app_progress, (const AppProgress &), ())                                                \
    HOOK((void), set_dock_visible, (bool), ())                                                               \
    HOOK((void), set_edit_state, (const EditState &), ())                                                    \
    HOOK((void), set_undo_state, (const UndoState &), ())                                                    \
                                                                                                             \
    /* Controls of touch systems. A desktop backend has neither, and the defaults do nothing with them. */   \
    HOOK((void), defer_system_gestures, (Edges), ())                                                         \
    HOOK((void), set_status_bar_hidden, (bool), ())

class ToolkitApp : public ToolkitImages {
public:
    ~ToolkitApp() override = default;

    ZOX_TOOLKIT_APP(ZOX_TOOLKIT_DECLARE_PURE, ZOX_TOOLKIT_DECLARE_HOOK)
};

} // namespace zox_spec
