/*
 * Opens a menu from a button, either through the toolkit or as a panel made of pieces. Both ways
 * ask the same provider, which lowers the source's entries anew at every opening, so the items are
 * a snapshot of that moment. For the composed form, a menu request stores the items, mounts a
 * cover and sets its route; the cover then builds a backdrop and a panel that MenuPlace positions.
 * Clearing the route closes it, whether by a tap on the backdrop or on an enabled row.
 */
#include "zox_pieces/menus/menu_button.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/decorators/cell_layouts.h"
#include "zox_pieces/leaves/label.h"
#include "zox_pieces/leaves/small_leaves.h"
#include "zox_pieces/nav/cover.h"
#include "zox_pieces/structure/when.h"

#include "zox_core/ids/declared_ids.h"
#include "zox_core/menu/menu.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/tree_ops.h"

#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"

#include <algorithm>
#include <memory>

namespace zox_pieces {

using zox_geometry::Insets;
using zox_geometry::Point;
using zox_spec::Event;
using zox_spec::MenuItem;

constexpr const zox_core::element_id::Declaration &kMenuItemId = zox_core::element_id::kMenuItem;

namespace {

constexpr std::string_view kCheck = "\u2713\u2002";
constexpr std::string_view kUnchecked = "\u2002\u2002";

struct Pending {
    std::vector<MenuItem> items;
    Point at;
    Point anchor;
};

void dispose_slot(std::optional<zox_reactive::Scope> &slot) {
    if (!slot)
        return;
    // The slot is emptied before the scope is disposed, so a cleanup that looks at the slot finds
    // it empty and can't dispose the same scope twice.
    zox_reactive::Scope previous = *slot;
    slot.reset();
    previous.dispose();
}

zox_pieces::TweakFn set_id(std::string id) {
    return [id = std::move(id)](zox_core::TreeOps &tree, RNode node) { tree.set_id(node, id); };
}

} // namespace

RNode MenuButton::build(BuildCx cx) && {
    RNode host = cx.layout_only(std::make_shared<OverlayHost>(), {}, false);
    RNode node = zox_core::build_piece(std::move(button_), BuildCx(host));

    zox_reactive::Scope owner = zox_reactive::Scope::current();
    auto slot = std::make_shared<std::optional<zox_reactive::Scope>>();
    // Ends the scope of the last opened menu together with the button's own scope.
    owner.on_cleanup([slot] { dispose_slot(*slot); });

    MenuProvider provider = std::make_shared<const std::function<std::vector<MenuItem>(Point)>>(
        [slot, owner, source = std::move(source_), gate = std::move(gate_)](Point) -> std::vector<MenuItem> {
            // Read untracked, since this runs on a request and not in a binding. A closed gate
            // returns before the slot is touched, so the previous menu's scope stays until the
            // next real opening or the cleanup.
            if (!gate.get_untracked())
                return {};
            // At most one menu scope is alive per button. The old one lasts until here rather than
            // ending when its menu closes, because a chosen action is dispatched by id after the
            // menu was built.
            dispose_slot(*slot);
            zox_reactive::Scope menu = zox_reactive::Scope::create_child(owner);
            // Entering the scope ties the actions registered during lowering to this opening.
            // Untracking keeps labels and flags read on the way from subscribing the caller.
            std::vector<MenuItem> items = menu.enter(
                [&] { return zox_reactive::untrack([&] { return lower_menu_scoped(source.entries()); }); });
            *slot = menu;
            return items;
        });
    zox_core::with_tree([&](zox_core::TreeOps &tree) {
        tree.set_button_menu(node, provider);
        tree.forward_whole_row(host, node);
    });
    mount_composed_menu(BuildCx(host), node, provider);
    return host;
}

void mount_composed_menu(BuildCx cx, RNode node, MenuProvider provider) {
    zox_reactive::Signal<bool> mounted(false);
    MenuRoute route(std::nullopt);
    // Shared by the event handler, which fills it, and the cover's builder, which reads it later.
    auto pending = std::make_shared<Pending>();
    cx.on(node, [provider, mounted, route, pending](const Event &e) {
        const auto *request = e.get_if<Event::MenuRequest>();
        if (!request)
            return;
        std::vector<MenuItem> items = (*provider)(request->at);
        if (items.empty())
            return;
        *pending = Pending{std::move(items), request->at, request->anchor};
        // The pending items must be stored before these two signals change, as the cover's content
        // is built from them. Nothing here sets mounted back to false: after the first request the
        // cover stays mounted and the route alone opens and closes it.
        mounted.set(true);
        route.set(std::string("menu"));
    });
    zox_core::build_piece(
        when([mounted] { return mounted.get(); },
             [route, pending] {
                 return AnyPiece(nav::cover(route, [route, pending](const std::string &) {
                                     Pending copy = *pending;
                                     return AnyPiece(composed_menu_host(copy.items, route, copy.anchor));
                                 }).background(zox_spec::Ink::fixed({0, 0, 0, 0})));
             }),
        cx);
}

std::string composed_menu_title(const MenuItem &item) {
    if (!item.checked)
        return item.title;
    return std::string(*item.checked ? kCheck : kUnchecked) + item.title;
}

void composed_menu_rows(const std::vector<MenuItem> &items, std::size_t &index, MenuRoute open_route,
                        std::vector<AnyPiece> &out, double indent) {
    // Each level adds 12: top rows are inset by 12, the children of a submenu by 24, theirs by 36.
    double inset = indent + 12.0;
    Insets row_insets{5, inset, 5, inset};
    for (const MenuItem &item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Submenu:
            // Submenus don't open; the title becomes a dimmed row without a tap, and its children
            // follow directly below it.
            out.emplace_back(label(item.title).padding(row_insets).width(kComposedMenuWidth).opacity(0.55));
            composed_menu_rows(item.children, index, open_route, out, inset);
            break;
        case MenuItem::Kind::Separator:
            out.emplace_back(Divider().padding(Insets{4, 0, 4, 0}));
            break;
        case MenuItem::Kind::Action: {
            // The number is used up even if the item has its own id or is disabled. Of three
            // actions where the second has an id, the others get 0 and 2, so giving an item an id
            // doesn't shift its neighbours.
            std::size_t number = index++;
            std::string id =
                item.id ? *item.id : zox_core::element_id::ElementId::with_key(kMenuItemId, number).text();
            auto row = label(composed_menu_title(item)).padding(row_insets).width(kComposedMenuWidth);
            // An action of 0 means there is nothing to run, so such a row is dimmed like a
            // disabled one and takes no tap.
            if (item.enabled && item.action != 0) {
                std::uint64_t action = item.action;
                out.emplace_back(std::move(row)
                                     .on_tap_at([open_route, action](Point) {
                                         // The route is cleared first, so the menu has been told
                                         // to close by the time the action runs.
                                         open_route.set(std::nullopt);
                                         zox_core::menu::dispatch_menu_action(action);
                                     })
                                     .tweak(set_id(std::move(id))));
            } else {
                out.emplace_back(std::move(row).opacity(0.45).tweak(set_id(std::move(id))));
            }
            break;
        }
        }
    }
}

ComposedMenuHost composed_menu_host(const std::vector<MenuItem> &items, MenuRoute open_route, Point anchor) {
    std::vector<AnyPiece> rows;
    std::size_t index = 0;
    composed_menu_rows(items, index, open_route, rows, 0.0);
    zox_spec::Ink panel_ink = zox_spec::Ink::adaptive({0.97, 0.97, 0.97, 1.0}, {0.22, 0.22, 0.24, 1.0});
    AnyPiece panel = Column<std::vector<AnyPiece>>(std::move(rows))
                         .padding(Insets{5, 0, 5, 0})
                         .background(zox_spec::Paint(panel_ink))
                         .corner_radius(8);
    // Invisible, but it covers the whole area behind the panel, so a tap beside the menu closes
    // it.
    AnyPiece backdrop = Spacer()
                            .background(zox_spec::Paint(zox_spec::Ink::fixed({0, 0, 0, 0})))
                            .on_tap_at([open_route](Point) { open_route.set(std::nullopt); });
    return ComposedMenuHost{std::move(backdrop), std::move(panel), anchor};
}

RNode ComposedMenuHost::build(BuildCx cx) && {
    RNode node = cx.layout_only(std::make_shared<MenuPlace>(anchor), {}, false);
    // The order matters: MenuPlace takes child 0 as the backdrop and child 1 as the panel.
    zox_core::build_piece(std::move(backdrop), BuildCx(node));
    zox_core::build_piece(std::move(panel), BuildCx(node));
    return node;
}

zox_core::layout::Size MenuPlace::measure(zox_core::layout::LayoutOps &, std::span<const RNode>,
                                          zox_core::layout::Proposal proposal) const {
    // Takes all the space offered, since the panel is positioned within it; a side without a
    // proposal counts as 0.
    return {proposal.width.value_or(0.0), proposal.height.value_or(0.0)};
}

void MenuPlace::place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                      zox_core::layout::Rect rect) const {
    if (children.empty())
        return;
    ops.measure_child(children[0], {rect.width, rect.height});
    ops.place_child(children[0], {0, 0, rect.width, rect.height});
    if (children.size() < 2)
        return;
    zox_core::layout::Size panel = ops.measure_child(children[1], {kComposedMenuWidth, std::nullopt});
    double x = anchor_.x;
    double y = anchor_.y;
    // Keeps the panel inside: with a width of 400, a panel of 220 and an anchor at 300, x becomes
    // 180. A panel larger than the area starts at 0 and runs over the far edge. An area of at most
    // 1 on either side skips this, as it would pull the panel to the origin.
    if (rect.width > 1 && rect.height > 1) {
        x = std::max(0.0, std::min(x, rect.width - panel.width));
        y = std::max(0.0, std::min(y, rect.height - panel.height));
    }
    ops.place_child(children[1], {x, y, panel.width, panel.height});
}

} // namespace zox_pieces
