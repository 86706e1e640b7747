// The toolkit's appearance answers.
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/color/appearance.h"
#include "zox_toolkit_appkit/color/color.h"

namespace zox_toolkit_appkit {

bool AppKit::dark_mode() {
    return color::dark_mode();
}

zox_geometry::Color AppKit::system_color(zox_spec::SystemColor role) {
    // Asking for the side starts the desktop watchers on the first call. The colour is a plain
    // value, so a kept one does not follow a later change.
    return color::system_rgba(role, color::dark_mode());
}

void AppKit::set_appearance(zox_spec::Appearance appearance) {
    color::set_appearance(appearance);
}

bool AppKit::reduce_motion() {
    return color::reduce_motion();
}

} // namespace zox_toolkit_appkit
