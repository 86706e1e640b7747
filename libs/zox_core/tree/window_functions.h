#pragma once
// Thread-level functions of windows, sharing and URLs: each takes its own tree access.
#include "zox_core/tree/ops/window_ops.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/symbol/symbol.h"
#include "zox_spec/toolkit/app_services.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_core {

// A custom action of the share sheet; it lives until the next sheet is shown.
struct CustomShareAction {
    std::string label;
    std::optional<zox_spec::Symbol> symbol;
    std::shared_ptr<const std::function<void()>> callback;
};

// Forgets the previous sheet's custom actions, registers these and shares;
// the anchor is found by element id.
bool present_share(std::string url, std::string text, std::vector<CustomShareAction> actions,
                   std::optional<std::string_view> anchor_id = std::nullopt);
zox_spec::Support share_support();
std::expected<zox_spec::applications::Application, zox_spec::applications::ApplicationError>
default_browser();
std::expected<zox_spec::applications::ApplicationHandlers, zox_spec::applications::ApplicationError>
application_handlers(const zox_spec::applications::ApplicationQuery &query);
// Captured instead while a conformance case captures opened URLs.
void open_url(std::string_view url);

// The window whose content is being built, else the main window's root (stops without a tree).
RNode current_window();
// The window being built, if any; reads no tree.
std::optional<RNode> building_window();

// Makes the window root the current window while f runs (for building its content).
template <class F> decltype(auto) building_in(RNode window, F &&f);

namespace detail {
std::optional<RNode> swap_building_window(std::optional<RNode> window);
}

template <class F> decltype(auto) building_in(RNode window, F &&f) {
    struct Restore {
        std::optional<RNode> previous;
        ~Restore() { detail::swap_building_window(previous); }
    } restore{detail::swap_building_window(window)};
    return std::forward<F>(f)();
}

} // namespace zox_core
