#pragma once
// A button that opens a menu built when it opens, and the composed menu drawn
// with pieces in a cover for toolkits that report menu requests to the node
// instead of showing a native menu.
#include "zox_pieces/leaves/button.h"
#include "zox_pieces/menus/menu_entry.h"

#include "zox_core/build/piece.h"
#include "zox_core/layout/layout.h"

#include "zox_spec/toolbar/menu_item.h"

#include "zox_reactive/signal.h"

#include "zox_geometry/space/point.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zox_pieces {

using zox_core::AnyPiece;
using zox_core::BuildCx;
using zox_core::RNode;

// Gives the items of a menu opened at a point of the node.
using MenuProvider = zox_spec::MenuBuilder;
using MenuRoute = zox_reactive::Signal<std::optional<std::string>>;

inline constexpr double kComposedMenuWidth = 220.0;

class MenuButton {
public:
    MenuButton(Button button, MenuSource source) : button_(std::move(button)), source_(std::move(source)) {}

    // While false the menu opens empty.
    MenuButton enabled(Reactive<bool> gate) && {
        gate_ = std::move(gate);
        return std::move(*this);
    }

    // A layout-only host holding the button and, beside it, the composed menu.
    RNode build(BuildCx cx) &&;

private:
    Button button_;
    MenuSource source_;
    Reactive<bool> gate_ = Reactive<bool>(true);
};

inline MenuButton menu_button(TextSource title, MenuSource source) {
    return MenuButton(button(std::move(title)), std::move(source));
}

// On a menu request to the node, asks the provider for the items at the point
// and, when there are any, shows them in a transparent cover under cx's parent.
void mount_composed_menu(BuildCx cx, RNode node, MenuProvider provider);

// The composed menu's host: the backdrop at full size, the panel at the anchor.
class MenuPlace final : public zox_core::layout::Layout {
public:
    explicit MenuPlace(zox_geometry::Point anchor) : anchor_(anchor) {}
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
               zox_core::layout::Rect rect) const override;

private:
    zox_geometry::Point anchor_;
};

struct ComposedMenuHost {
    AnyPiece backdrop;
    AnyPiece panel;
    zox_geometry::Point anchor;

    RNode build(BuildCx cx) &&;
};

ComposedMenuHost composed_menu_host(const std::vector<zox_spec::MenuItem> &items, MenuRoute open_route,
                                    zox_geometry::Point anchor);
// Appends one row per item, submenu title and separator; `index` numbers the
// plain items across all levels.
void composed_menu_rows(const std::vector<zox_spec::MenuItem> &items, std::size_t &index,
                        MenuRoute open_route, std::vector<AnyPiece> &out, double indent);
// "✓" and an en space when checked, two en spaces when checkable, else nothing.
std::string composed_menu_title(const zox_spec::MenuItem &item);

} // namespace zox_pieces
