/*
 * Runs a refresh from a node's events to the caller's action, with the shared refreshing flag as
 * the guard. Events taken in by wire start a refresh through begin, which raises the flag but
 * never lowers it; until an off toggle or the flag's holder clears it, further pulls are ignored.
 */
#include "zox_pieces/pullrefresh/pull_refresh.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/untrack.h"

namespace zox_pieces::pullrefresh {

using namespace zox_core;
using zox_spec::Event;

zox_spec::Support support() {
    zox_spec::Support s = capability(zox_spec::cap_ordinal(zox_spec::Cap::PullRefresh));
    return s == zox_spec::Support::Unsupported ? zox_spec::Support::Composed : s;
}

zox_spec::Support gesture_support() {
    return capability(zox_spec::cap_ordinal(zox_spec::Cap::PullRefreshGesture));
}

void begin(zox_reactive::Signal<bool> refreshing, const Action &action) {
    if (refreshing.get_untracked())
        return;
    // Set before the action runs, so a nested begin returns early and a false set by the action is
    // kept.
    refreshing.set(true);
    if (action)
        (*action)();
}

void wire(RNode node, zox_reactive::Signal<bool> refreshing, Action action) {
    BuildCx(node).on(node, [refreshing, action](const Event &e) {
        if (e.is<Event::Custom>()) {
            begin(refreshing, action);
        } else if (const auto *t = e.get_if<Event::Toggle>()) {
            if (t->on)
                begin(refreshing, action);
            else
                refreshing.set(false);
        }
    });
}

} // namespace zox_pieces::pullrefresh
