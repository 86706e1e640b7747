/*
 * Attaches context menus, drag sources and drop targets to a node that the inner builder has just
 * created. Each operation builds the inner node first, registers its callback or source with the
 * tree and returns that same node, so no extra node appears. A context menu also keeps a cell
 * shared between its callback and the owner's cleanup, which tracks the scope of the latest menu.
 * Both menu overloads end in op_context_menu_fn_body.
 */
#include "zox_pieces/decorators/context_menu.h"

#include "zox_pieces/menus/menu_button.h"

#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/tree_ops.h"

#include "zox_reactive/scope.h"

#include "zox_process/core/panic.h"

#include <memory>
#include <optional>

namespace zox_pieces {

using zox_geometry::Point;
using zox_spec::MenuItem;

namespace {

// Shared by the menu callback and the owner's cleanup: scope belongs to the latest menu built, and
// busy is true while one is being built.
struct MenuCell {
    std::optional<zox_reactive::Scope> scope;
    bool busy = false;
};

// The cell is emptied before the scope is disposed, so cleanup code that comes back here finds
// nothing left to dispose. Calling it on an empty cell does nothing.
void dispose_menu(MenuCell &cell) {
    if (std::optional<zox_reactive::Scope> previous = std::exchange(cell.scope, std::nullopt))
        previous->dispose();
}

} // namespace

RNode op_context_menu_fn_body(Builder inner, BuildCx cx, MenuFn menu) {
    RNode node = inner(cx);
    // Captured during the build because the callback runs later, when another scope or none may be
    // current.
    zox_reactive::Scope owner = zox_reactive::Scope::current();
    auto cell = std::make_shared<MenuCell>();
    owner.on_cleanup([cell] { dispose_menu(*cell); });
    MenuFn callback = std::make_shared<const std::function<std::vector<MenuItem>(Point)>>(
        [cell, owner, menu](Point at) -> std::vector<MenuItem> {
            // A menu function that asks for the same menu while building it would dispose and
            // replace the scope in use, so the nested call panics.
            if (cell->busy)
                throw zox_process::Panic("already borrowed");
            cell->busy = true;
            // The destructor clears busy on return and also when the menu function throws, so one
            // failed opening does not block the next.
            struct Release {
                MenuCell &cell;
                ~Release() { cell.busy = false; }
            } release{*cell};
            // Ends the previous menu's scope before the new one is created, so at most one
            // recorded scope is alive per cell.
            dispose_menu(*cell);
            zox_reactive::Scope scope = zox_reactive::Scope::create_child(owner);
            std::vector<MenuItem> items = scope.enter([&] { return (*menu)(at); });
            cell->scope = scope;
            return items;
        });
    zox_core::with_tree([&](zox_core::TreeOps &tree) { tree.set_context_menu_fn(node, callback); });
    // The composed menu gets the same callback as the native one, hence the same cell: opening
    // through either way ends the scope of the earlier menu.
    mount_composed_menu(cx, node, callback);
    return node;
}

Wrap op_context_menu(MenuFn menu) {
    return [menu = std::move(menu)](Builder inner) mutable -> Builder {
        return [menu, inner = std::move(inner)](BuildCx cx) mutable {
            return op_context_menu_fn_body(std::move(inner), cx, menu);
        };
    };
}

Wrap op_context_menu(MenuSource entries) {
    // The clicked point is ignored. Lowering happens within the callback's scope.enter, which ties
    // the entries' actions to that opening.
    return op_context_menu(std::make_shared<const std::function<std::vector<MenuItem>(Point)>>(
        [entries = std::move(entries)](Point) { return lower_menu_scoped(entries.entries()); }));
}

Wrap op_drag_source(DragProvider provider) {
    return [provider = std::move(provider)](Builder inner) mutable -> Builder {
        return [provider, inner = std::move(inner)](BuildCx cx) mutable {
            RNode node = inner(cx);
            // Wrapped here, during the build, and not when the operation is created, since only
            // now is the installing scope current.
            zox_spec::DragSource source = scoped_drag_source(provider);
            zox_core::with_tree(
                [&](zox_core::TreeOps &tree) { tree.set_drag_source(node, std::move(source)); });
            return node;
        };
    };
}

Wrap op_drop_target(zox_spec::transfer::Target target) {
    return [target = std::move(target)](Builder inner) mutable -> Builder {
        return [target, inner = std::move(inner)](BuildCx cx) mutable {
            RNode node = inner(cx);
            zox_spec::transfer::Target guarded = scoped_drop_target(target);
            zox_core::with_tree([&](zox_core::TreeOps &tree) { tree.set_drop_target(node, guarded); });
            return node;
        };
    };
}

} // namespace zox_pieces
