/*
 * Builds a cover's node and drives it from the route's key through one effect. A new key builds
 * content in a fresh child scope, patches the presentation and forces a layout; a lost key only
 * asks the toolkit to close, and the content goes when the closed event comes back. Back events
 * and the registered nav controller change the route and leave the rest to the effect. These
 * closures share one state object and one copy of the spec.
 */
#include "zox_pieces/nav/cover.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/nav/nav.h"
#include "zox_core/shield/shield.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/support/cap.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"

namespace zox_pieces::nav {

using namespace zox_core;
using zox_spec::CoverPatch;
using zox_spec::Event;

namespace {

struct CoverState {
    RNode node;
    RNode window;
    zox_reactive::Scope owner;
    std::uint64_t depth = 0; // of the enclosing layer
    // Set from the close request until the toolkit's report; the content stays mounted meanwhile.
    bool closing = false;
    std::optional<std::string> shown = std::nullopt;
    // The outer optional is empty until the effect first runs, which tells "not run yet" from "ran
    // with no route".
    std::optional<std::optional<std::string>> seen = std::nullopt;
    // Shared with the content's NavLayer, so back handlers registered inside read the current
    // number; 0 while no route is held.
    std::shared_ptr<std::uint64_t> layer = std::make_shared<std::uint64_t>(0);
    std::optional<zox_reactive::Scope> content = std::nullopt;
    PageSizes sizes = make_page_sizes();
};

// Does nothing once the node has left the tree, so callbacks that outlive it may still call this.
void patch_cover(RNode node, CoverPatch patch) {
    with_tree([&](TreeOps &tree) {
        if (tree.node_exists(node))
            tree.patch(node, std::any(std::move(patch)), true);
    });
}

// Removes the nodes first and disposes the scope after them. The scope is taken out of the state
// up front, so the owner's clean-up cannot find it again. A missing node skips just the removal:
// the scope still ends and `shown` is still cleared.
void remove_content(CoverState &s) {
    std::optional<zox_reactive::Scope> scope = std::move(s.content);
    s.content.reset();
    with_tree([&](TreeOps &tree) {
        if (!tree.node_exists(s.node))
            return;
        // The child list is fetched anew after each removal, since the removal has made the old
        // one stale.
        for (std::vector<RNode> left = tree.children_of(s.node); !left.empty();
             left = tree.children_of(s.node))
            tree.remove_subtree(left.front());
    });
    if (scope)
        scope->dispose();
    s.shown.reset();
}

// Counts ancestors: 0 for a root, 2 for a root's grandchild.
std::size_t tree_depth(RNode node) {
    return with_tree([&](TreeOps &tree) {
        std::size_t d = 0;
        for (std::optional<RNode> p = tree.parent_of(node); p; p = tree.parent_of(*p))
            ++d;
        return d;
    });
}

// Judged by height alone. An unknown size class counts as not compact, so an adaptive cover then
// loses its background.
bool window_compact(RNode window) {
    std::optional<zox_spec::SizeClass> size = ambient::window_size_class_untracked(window);
    return size && size->height == zox_spec::HeightClass::Compact;
}

} // namespace

RNode build_cover(BuildCx cx, CoverSpec spec) {
    zox_spec::CoverProps props = spec.props;
    if (props.sheet && spec.sheet_suppressed)
        props.sheet = false;
    if (props.sheet &&
        capability(zox_spec::cap_ordinal(zox_spec::Cap::CoverSheet)) == zox_spec::Support::Unsupported)
        props.sheet = false; // no native sheet here: the overlay stands in
    RNode window = toolbar::window_being_built();
    RNode node = cx.native("zox.cover", props, layout::FillLayout::shared(), {}, false);
    with_tree([&](TreeOps &tree) { tree.set_a11y(node, zox_spec::A11yProps{}); });

    zox_reactive::Scope owner = zox_reactive::Scope::current();
    std::optional<NavLayer> enclosing = zox_reactive::use_context<NavLayer>();
    auto state = std::make_shared<CoverState>();
    state->node = node;
    state->window = window;
    state->owner = owner;
    state->depth = enclosing ? enclosing->depth : 0;
    auto shared = std::make_shared<CoverSpec>(std::move(spec));

    bool disabled = zox_reactive::untrack([] { return shield::dismiss_disabled(); });
    zox_reactive::bind_seeded(
        disabled, [] { return shield::dismiss_disabled(); },
        [node](const bool &on) { patch_cover(node, CoverPatch{CoverPatch::DismissDisabled{on}}); });

    cx.on(node, [state, shared](const Event &e) {
        if (e.is<Event::CoverClosed>()) {
            // Only a pending close counts. If a route came back in the meantime the effect has
            // cleared `closing`, and a late report must not remove the new content.
            if (state->closing) {
                state->closing = false;
                remove_content(*state);
            }
        } else if (e.is<Event::Back>()) {
            // Clearing the route makes the effect start the closing; while dismissal is disabled
            // the request has no effect.
            if (!zox_reactive::untrack([] { return shield::dismiss_disabled(); }) && shared->present())
                shared->clear();
        }
    });
    watch_content_size(cx, node, state->sizes);

    // A surface registered from a disposed scope would never be unregistered.
    if (owner.is_alive()) {
        // The gates are copied now because the stack they come from may hold others by the time
        // the controller is asked.
        auto gates = std::make_shared<const std::vector<Gate>>(page_gates());
        zox_core::nav::NavController controller;
        controller.open = [shared](const std::string &segment) {
            shared->open(segment);
            return true;
        };
        controller.open_pending = controller.open;
        controller.back = [shared](bool) {
            if (!shared->present())
                return false;
            shared->clear();
            return true;
        };
        // With the key "info" the segment is "info" and the path {"info"}; with none they are ""
        // and an empty list.
        auto key_now = [shared] { return zox_reactive::untrack([&] { return shared->key(); }); };
        controller.segment = [key_now] { return key_now().value_or(std::string()); };
        controller.path = [key_now] {
            std::optional<std::string> k = key_now();
            return k ? std::vector<std::string>{*k} : std::vector<std::string>{};
        };
        controller.layer = [state] { return *state->layer; };
        controller.active = [gates] {
            for (const Gate &g : *gates)
                if (!(*g)())
                    return false;
            return true;
        };
        controller.depth = tree_depth(node);
        zox_core::nav::NavToken token = zox_core::nav::register_nav(std::move(controller));
        owner.on_cleanup([token] { zox_core::nav::unregister_nav(token); });
        // Ends the content together with an owner that goes away while the cover is still up.
        owner.on_cleanup([state] {
            if (state->content) {
                state->content->dispose();
                state->content.reset();
            }
        });
    }

    zox_reactive::Effect([state, shared] {
        std::optional<std::string> key = shared->key();
        // A route can change without changing its key; such a run ends here.
        if (state->seen && *state->seen == key)
            return;
        state->seen = key;
        // Only the key above is tracked. Signals read while the content is built must not rerun
        // this effect.
        zox_reactive::untrack([&] {
            if (key) {
                // The same key returning during a close does not stop here: the content is rebuilt
                // under a new layer number.
                if (!state->closing && state->shown == key)
                    return;
                remove_content(*state);
                state->closing = false;
                *state->layer = take_cover_layer();
                zox_reactive::Scope scope = zox_reactive::Scope::create_child(state->owner);
                scope.provide(NavLayer{state->layer, state->depth + 1});
                state->content = scope;
                scope.enter([&] {
                    // The effect can run long after the cover was built, so the window is set
                    // again for the content's build.
                    toolbar::with_window(state->window,
                                         [&] { shared->content().build(BuildCx(state->node)); });
                });
                state->shown = key;
                std::optional<zox_spec::Ink> fill = shared->background;
                if (shared->adaptive && !window_compact(state->window))
                    fill.reset();
                patch_cover(state->node,
                            CoverPatch{CoverPatch::Presentation{shield::dismiss_disabled(), fill}});
                // The new content is laid out before the toolkit shows it.
                with_tree([&](TreeOps &tree) {
                    if (!tree.node_exists(state->node))
                        return;
                    tree.mark_needs_measure(state->node);
                    tree.mark_layout_dirty();
                    tree.layout_if_needed();
                });
            } else {
                *state->layer = 0;
                // The content and `shown` stay until the toolkit reports the close. A cover that
                // has not been opened sends no patch.
                if (state->shown && !state->closing) {
                    state->closing = true;
                    patch_cover(state->node, CoverPatch{CoverPatch::Closing{}});
                }
            }
        });
    });
    return node;
}

} // namespace zox_pieces::nav
