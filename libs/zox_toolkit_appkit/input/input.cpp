/*
 * Connects container picking to the toolkit's own rule and clears a released view's entries from
 * the disabled-root ledger, the active presses, the held taps and the key claims.
 */
#include "zox_toolkit_appkit/input/input.h"

#include "zox_toolkit_appkit/input/keys.h"
#include "zox_toolkit_appkit/input/pointer.h"
#include "zox_toolkit_appkit/tables/view_tables.h"

#include "platform/appkit/input/pointer.h"

namespace zox_toolkit_appkit::input {

void start() {
    pa::set_container_pick([](pa::Widget *w, double x, double y) {
        return container_takes(reinterpret_cast<pa::ViewKey>(w), x, y);
    });
}

void forget_view(pa::ViewKey view) {
    forget_disabled_root(view);
    drop_presses(view);
    cancel_held_tap(view);
    // Claims are stored by node, so the view's table entry must still exist here.
    if (auto node = tables().key_nodes.get(view))
        forget_keys(*node);
}

} // namespace zox_toolkit_appkit::input
