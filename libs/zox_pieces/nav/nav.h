#pragma once
// Navigation for pieces: typed route segments, route paths, the page node that
// reports its content size, title modes, page-scoped back handlers that follow
// the enclosing pages' gates, the host context with its votes, and the fold split.
#include "zox_core/build/build_cx.h"
#include "zox_core/layout/layout.h"
#include "zox_core/layout/split_layouts.h"
#include "zox_core/nav/nav_group.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/props/nav_props.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/signal.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zox_pieces::nav {

using zox_core::BuildCx;
using zox_core::RNode;

// A typed route value and its path segment.
template <class R> struct Route;

template <> struct Route<std::string> {
    static std::string key(const std::string &r) { return r; }
    static std::optional<std::string> from_key(const std::string &segment) { return segment; }
};

// A route that only says its content is shown.
struct Shown {
    friend bool operator==(Shown, Shown) = default;
};
template <> struct Route<Shown> {
    static std::string key(const Shown &) { return "shown"; }
    static std::optional<Shown> from_key(const std::string &segment) {
        if (segment == "shown")
            return Shown{};
        return std::nullopt;
    }
};

struct RoutePath {
    std::vector<std::string> segments;
    zox_core::nav::RouteParams query;

    std::string to_route() const;
    // True when a controller took it.
    bool navigate() const;
};
std::ostream &operator<<(std::ostream &out, const RoutePath &path);

bool navigate(std::string_view route);
bool nav_back();
std::optional<std::string> current_route();
std::optional<std::string> route_param(std::string_view key);
std::shared_ptr<const zox_core::nav::RouteParams> route_params();

// Provided to the pages of a nested navigation: they are not part of the application route.
struct LocalNavigation {
    std::shared_ptr<void> handle;
};
bool participates_in_app_route();
void note_selection(const std::string &route, const std::optional<std::string> &detail);

// The layer of the cover whose content is being built, and how deep covers nest there.
struct NavLayer {
    std::shared_ptr<std::uint64_t> layer;
    std::uint64_t depth = 0;
};

// Shared by a host's pages, covers and panes: the content size each last reported.
using PageSizes = zox_core::layout::PaneSizes;
PageSizes make_page_sizes();
using Gate = std::shared_ptr<const std::function<bool()>>;

struct NavHostCx {
    RNode host;
    PageSizes page_sizes = make_page_sizes();
    std::shared_ptr<std::vector<std::shared_ptr<const std::function<void(bool)>>>> listeners =
        std::make_shared<std::vector<std::shared_ptr<const std::function<void(bool)>>>>();
    std::shared_ptr<bool> flag = std::make_shared<bool>(false);
    std::shared_ptr<std::size_t> votes = std::make_shared<std::size_t>(0);
    std::shared_ptr<std::uint64_t> second = std::make_shared<std::uint64_t>(0);

    // Counts a vote up or down (never below 0); the host hears when the count
    // moves between zero and non-zero.
    void vote_guard(bool up) const;
};

// Host stack and page-gate stack, pushed by hosts and pages around their builds.
void push_nav_host(std::optional<NavHostCx> cx);
void pop_nav_host();
std::size_t nav_host_depth();
std::optional<NavHostCx> current_nav_host();
void push_page_gate(Gate gate);
void pop_page_gate();
std::vector<Gate> page_gates();

void note_routed_one_of_n();
std::size_t routed_one_of_n(std::size_t depth);

// The next cover layer: 1 first, and never handed out twice on a thread.
std::uint64_t take_cover_layer();

// The page node; a new content size re-lays the page out, a repeated one does nothing.
RNode nav_page(BuildCx cx, zox_spec::NavPageProps props, PageSizes sizes);
// The size handler of pages, covers and panes.
void watch_content_size(BuildCx cx, RNode node, PageSizes sizes);
void bind_title_mode(RNode page,
                     std::optional<std::shared_ptr<const std::function<zox_spec::NavTitleMode()>>> mode);

using Enabled = std::variant<bool, std::shared_ptr<const std::function<bool()>>>;
// Registers a back handler active while every page enclosing it now is active.
// Inside a disposed scope nothing is registered.
std::optional<zox_reactive::Effect> install_back_handler(RNode element, Enabled enabled,
                                                         std::shared_ptr<const std::function<void()>> action);

// What a page being built sees: its chrome, gate, column and window.
struct PageContext {
    zox_core::toolbar::Chrome chrome;
    Gate gate;
    std::uint8_t column = 0;
    std::optional<RNode> window;

    static PageContext current();
};

// A back step a handler held back (to ask the user first) and continues later.
class BackRequest {
public:
    explicit BackRequest(std::shared_ptr<const std::function<void()>> step) : step_(std::move(step)) {}
    void proceed() const {
        if (step_)
            (*step_)();
    }

private:
    std::shared_ptr<const std::function<void()>> step_;
};

Gate within_page_gate(Gate gate);
Gate list_layer_gate(std::optional<zox_reactive::Signal<bool>> shown,
                     std::optional<zox_reactive::Signal<zox_spec::NavPresentation>> presentation,
                     std::optional<zox_reactive::Signal<std::optional<bool>>> selection);

// Whether a list has room: its width at least the minimum plus 200 points.
struct ComposedListFit {
    double min_width = 0.0;
    zox_reactive::Signal<bool> fits;
    void observe(BuildCx cx, RNode list) const;
};

// Two columns, split at the window's fold when both sides keep 200 points.
class FoldSplitLayout final : public zox_core::layout::Layout {
public:
    FoldSplitLayout(std::optional<double> leading, std::optional<RNode> window, double gap)
        : leading_(leading), window_(window), gap_(gap) {}

    struct Split {
        double leading = 0;
        double trailing_origin = 0;
    };
    // `fold` as the window reports it; `origin_x` the node's x in the window.
    Split split(double width, std::optional<zox_spec::Fold> fold, bool rtl, double origin_x) const;

    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
               zox_core::layout::Rect rect) const override;

    static constexpr double kMinSide = 200.0;

private:
    Split split_for(zox_core::layout::LayoutOps &ops, double width) const;
    std::optional<double> leading_;
    std::optional<RNode> window_;
    double gap_;
};

} // namespace zox_pieces::nav
