// The toolkit's accessibility operations.
#include "zox_toolkit_appkit/a11y/a11y.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

namespace zox_toolkit_appkit {

// Both calls forward to the a11y functions; the view handle is first resolved to its widget, which
// is what those functions take.
void AppKit::set_a11y(zox_spec::NativeView view, const zox_spec::A11yProps &props) {
    a11y::set_a11y(widget_of(view), props);
}

void AppKit::announce(std::string_view text, bool urgent) {
    a11y::announce(text, urgent);
}

} // namespace zox_toolkit_appkit
