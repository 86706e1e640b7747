/*
 * Reaches the tree and its application services for sharing, URL opening and window lookup, taking
 * tree access per call through with_tree. Sharing keeps the ids of its registered actions in the
 * thread's state, so the next call can forget them. The window being built sits in the same state:
 * swap_building_window sets it, building_in restores it, and current_window prefers it to the
 * tree's root.
 */
#include "zox_core/tree/window_functions.h"

#include "zox_core/conformance/conformance.h"
#include "zox_core/menu/actions.h"
#include "zox_core/tree/tree_access.h"

namespace zox_core {

bool present_share(std::string url, std::string text, std::vector<CustomShareAction> actions,
                   std::optional<std::string_view> anchor_id) {
    // The previous sheet's actions stop existing before the new ones are made.
    std::vector<std::uint64_t> previous = std::exchange(tls().tree.share_action_ids, {});
    for (std::uint64_t id : previous)
        menu::forget_action(id);

    zox_spec::share::ShareSpec spec{std::move(url), std::move(text), {}};
    for (CustomShareAction &action : actions) {
        std::uint64_t id = menu::register_menu_action(std::move(action.callback));
        tls().tree.share_action_ids.push_back(id);
        spec.actions.push_back(
            zox_spec::share::ShareAction{std::move(action.label), std::move(action.symbol), id});
    }
    return with_tree([&](TreeOps &tree) {
        // An id that matches no element leaves the anchor empty, and the share still goes ahead.
        std::optional<RNode> anchor = anchor_id ? tree.find_by_id(*anchor_id) : std::nullopt;
        return tree.share(spec, anchor);
    });
}

zox_spec::Support share_support() {
    return with_tree([](TreeOps &tree) { return tree.share_support(); });
}

std::expected<zox_spec::applications::Application, zox_spec::applications::ApplicationError>
default_browser() {
    using namespace zox_spec::applications;
    auto handlers = application_handlers(ApplicationQuery{ApplicationQuery::Kind::Scheme, "https"});
    if (!handlers)
        return std::unexpected(handlers.error());
    // A failed query keeps its own error; one that succeeds without a default handler becomes
    // NotFound.
    if (!handlers->default_)
        return std::unexpected(ApplicationError::NotFound);
    return *handlers->default_;
}

std::expected<zox_spec::applications::ApplicationHandlers, zox_spec::applications::ApplicationError>
application_handlers(const zox_spec::applications::ApplicationQuery &query) {
    return with_tree([&](TreeOps &tree) { return tree.app().application_handlers(query); });
}

void open_url(std::string_view url) {
    if (conformance::intercept_open_url(url))
        return;
    with_tree([&](TreeOps &tree) { tree.app().open_url(url); });
}

RNode current_window() {
    if (std::optional<RNode> building = tls().tree.building_window)
        return *building;
    return with_tree([](TreeOps &tree) { return tree.root_node(); });
}

std::optional<RNode> building_window() {
    return tls().tree.building_window;
}

namespace detail {
// Returns the earlier value for building_in to put back, so nesting works: building B inside A
// yields A here, and A is current again afterwards. Once the thread's state is gone it stores
// nothing, since a restoring destructor may still call it.
std::optional<RNode> swap_building_window(std::optional<RNode> window) {
    if (tls_gone())
        return std::nullopt;
    return std::exchange(tls().tree.building_window, window);
}
} // namespace detail

} // namespace zox_core
