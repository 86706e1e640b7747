/*
 * Lists the control renderer constructors in a function-local static array, so the returned span
 * stays valid after the call; a control left out of it is not registered through here.
 */
#include "zox_toolkit_appkit/controls/renderers.h"

#include "zox_toolkit_appkit/appkit.h"

namespace zox_toolkit_appkit::controls {

std::span<const zox_spec::Registry<AppKit>::Constructor> renderers() {
    static const zox_spec::Registry<AppKit>::Constructor list[] = {
        stepper_renderer,     date_renderer,        time_renderer,     disclosure_renderer,
        colorpicker_renderer, searchfield_renderer, combobox_renderer,
    };
    return list;
}

} // namespace zox_toolkit_appkit::controls
