/*
 * Reports a pull on a scroller as an event and then runs the refresh handle, if there is one.
 */
#include "zox_toolkit_appkit/controls/refresh.h"

#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/controls.h"

#include "zox_process/ffi_guard/contain.h"

#include <memory>

namespace zox_toolkit_appkit::controls::refresh {
namespace pa = platform::appkit;

void attach(pa::Widget *view, zox_spec::RefreshHandle handle) {
    if (!pa::is_scroller(view))
        return;
    // Shared by both copies of `pulled` below, so the two callbacks obey one arming state and
    // cannot each report the same pull.
    auto arm = std::make_shared<Arm>();
    auto pulled = [view, arm, handle](double y) {
        if (!arm->offset(y))
            return;
        emit_for(view, zox_spec::Event::Custom{"pullrefresh:begin", "", 0});
        if (handle && *handle)
            zox_process::ffi_guard::contain([&] { (*handle)(); });
    };
    pa::scroller_on_pull(
        view, [pulled] { pulled(-60); }, pulled);
}

} // namespace zox_toolkit_appkit::controls::refresh
