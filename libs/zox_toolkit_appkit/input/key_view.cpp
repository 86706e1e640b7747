/*
 * Binds a widget's key, text and focus callbacks to the toolkit's key routing. A key-down looks up
 * the view's node and its marks, then takes the full route for nodes that accept text or the short
 * route for other nodes that handle keys.
 */
#include "zox_toolkit_appkit/input/key_view.h"

#include "zox_toolkit_appkit/input/keys.h"
#include "zox_toolkit_appkit/input/pointer.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/input/key_view.h"
#include "zox_spec/event/event.h"
#include "zox_spec/services/keys/markers.h"

namespace zox_toolkit_appkit::input {

// The node argument goes unused: the callbacks read key_nodes when they run, so a view without an
// entry leaves its keys unhandled.
void adopt_key_view(pa::Widget *view, zox_spec::NodeId) {
    pa::ViewKey key = key_of(view_of(view));
    pa::KeyViewHandlers h;
    h.key_down = [view, key](const pa::KeyRecord &record) {
        std::optional<zox_spec::NodeId> node = tables().key_nodes.get(key);
        if (!node || !zox_spec::keys::handled(*node))
            return false;
        if (zox_spec::keys::text(*node))
            return full_route_key_down(
                key, *node, record, [view] { return pa::input_method_filter(view); },
                [view] { return pa::run_shortcut_above(view); });
        return short_route_key_down(*node, record);
    };
    h.commit = [key](std::string_view text) { insert_text(key, text); };
    h.preedit = [key](std::string text) { set_marked_text(key, text); };
    h.focus = [view, key](bool in) {
        std::optional<zox_spec::NodeId> node = tables().key_nodes.get(key);
        if (in) {
            if (node)
                emit(*node, zox_spec::Event::Focus{true});
            return;
        }
        // True only when marked text was dropped, so an input method with nothing composed isn't
        // reset.
        if (resign_key_view(key, node))
            pa::input_method_reset(view);
    };
    h.accepts_focus = [key] { return !subtree_disabled(key); };
    pa::attach_key_view(view, std::move(h));
}

} // namespace zox_toolkit_appkit::input
