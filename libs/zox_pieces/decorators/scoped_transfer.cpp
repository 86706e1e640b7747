/*
 * Wraps drag and drop callbacks so that they run inside the scope that was current at
 * installation, and only while it lives. Both functions capture that scope with a shared flag
 * which its clean-up clears, and test the flag on each call before entering the scope.
 */
#include "zox_pieces/decorators/scoped_transfer.h"

#include "zox_reactive/scope.h"

#include <memory>

namespace zox_pieces {

namespace {
// True until the scope's clean-ups run.
std::shared_ptr<bool> alive_flag(zox_reactive::Scope scope) {
    auto alive = std::make_shared<bool>(scope.is_alive());
    // The clean-up and the callbacks share ownership of the flag, so it can still be read after
    // the scope is gone.
    scope.on_cleanup([alive] { *alive = false; });
    return alive;
}
} // namespace

zox_spec::DragSource scoped_drag_source(DragProvider provider) {
    zox_reactive::Scope scope = zox_reactive::Scope::current();
    std::shared_ptr<bool> alive = alive_flag(scope);
    return std::make_shared<
        const std::function<std::optional<zox_spec::transfer::Offer>(zox_geometry::Point)>>(
        [scope, alive,
         provider = std::move(provider)](zox_geometry::Point at) -> std::optional<zox_spec::transfer::Offer> {
            if (!*alive)
                return std::nullopt;
            return scope.enter([&] { return provider(at); });
        });
}

zox_spec::transfer::Target scoped_drop_target(const zox_spec::transfer::Target &target) {
    zox_reactive::Scope scope = zox_reactive::Scope::current();
    std::shared_ptr<bool> alive = alive_flag(scope);
    return zox_spec::transfer::Target::guarded(target, [scope, alive](std::function<void()> run) {
        if (*alive)
            scope.enter(run);
    });
}

} // namespace zox_pieces
