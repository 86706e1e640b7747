#pragma once
// A cover: a full-size layer over the page while its route signal holds a
// route. It is a routed surface, so routes, deep links and back requests open
// and close it; its content is built in a scope of its own when it opens and
// released when the toolkit reports it closed.
#include "zox_pieces/nav/nav.h"

#include "zox_core/build/piece.h"

#include "zox_spec/ink/ink.h"
#include "zox_spec/props/node_patches.h"

#include "zox_reactive/signal.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zox_pieces::nav {

// The route-independent side of a cover.
struct CoverSpec {
    std::function<std::optional<std::string>()> key; // tracked: the shown route's key, none when closed
    std::function<bool()> present;                   // untracked
    std::function<void()> clear;                     // sets the route to none
    std::function<void(const std::string &)> open;   // sets the route from a segment
    std::function<zox_core::AnyPiece()> content;     // for the route held now
    std::optional<zox_spec::Ink> background;
    zox_spec::CoverProps props;
    bool sheet_suppressed = false;
    bool adaptive = false;
};

RNode build_cover(BuildCx cx, CoverSpec spec);

template <class R> class Cover {
public:
    using Content = std::shared_ptr<const std::function<zox_core::AnyPiece(const R &)>>;

    Cover(zox_reactive::Signal<std::optional<R>> route, Content content)
        : route_(route), content_(std::move(content)) {}

    Cover background(zox_spec::Ink ink) && {
        background_ = std::move(ink);
        return std::move(*this);
    }
    // Asks for a native sheet; `suppressed` keeps the overlay all the same.
    Cover sheet(bool requested = true, bool suppressed = false) && {
        props_.sheet = requested;
        suppressed_ = suppressed;
        return std::move(*this);
    }
    // Without a background where the window is not compact.
    Cover adaptive(bool adaptive = true) && {
        adaptive_ = adaptive;
        return std::move(*this);
    }

    RNode build(BuildCx cx) && {
        auto route = route_;
        auto content = content_;
        CoverSpec spec;
        spec.key = [route]() -> std::optional<std::string> {
            return route.with([](const std::optional<R> &r) -> std::optional<std::string> {
                if (!r)
                    return std::nullopt;
                return Route<R>::key(*r);
            });
        };
        spec.present = [route] {
            return route.with_untracked([](const std::optional<R> &r) { return r.has_value(); });
        };
        spec.clear = [route] { route.set(std::nullopt); };
        spec.open = [route](const std::string &segment) {
            if (std::optional<R> r = Route<R>::from_key(segment))
                route.set(std::move(r));
        };
        spec.content = [route, content]() -> zox_core::AnyPiece {
            std::optional<R> r = route.get_untracked();
            return (*content)(*r);
        };
        spec.background = background_;
        spec.props = props_;
        spec.sheet_suppressed = suppressed_;
        spec.adaptive = adaptive_;
        return build_cover(cx, std::move(spec));
    }

private:
    zox_reactive::Signal<std::optional<R>> route_;
    Content content_;
    std::optional<zox_spec::Ink> background_;
    zox_spec::CoverProps props_;
    bool suppressed_ = false;
    bool adaptive_ = false;
};

template <class R, class F> Cover<R> cover(zox_reactive::Signal<std::optional<R>> route, F content) {
    return Cover<R>(route,
                    std::make_shared<const std::function<zox_core::AnyPiece(const R &)>>(std::move(content)));
}

} // namespace zox_pieces::nav
