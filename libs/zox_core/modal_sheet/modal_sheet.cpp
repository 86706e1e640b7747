/*
 * Builds a sheet as three nested containers: an outer one, and in it a dimmed backdrop followed by
 * a rounded card that receives the content. The order of the two children matters, because
 * SheetLayout tells them apart by index.
 */
#include "zox_core/modal_sheet/modal_sheet.h"

#include "zox_core/modal_sheet/sheet_layout.h"

#include "zox_spec/props/container_props.h"

namespace zox_core::modal_sheet {

namespace {
constexpr double kBackdropOpacity = 0.32;
constexpr double kSheetCornerRadius = 12.0;
} // namespace

// Callable on an rvalue only, as it moves on_dismiss and content out of the piece.
RNode ComposedSheet::build(BuildCx cx) && {
    RNode outer = cx.native("zox.container", std::any(zox_spec::ContainerProps{}),
                            std::make_shared<SheetLayout>(large), {}, false);
    // A context on the outer node makes the backdrop and the card its children.
    BuildCx inside(outer);
    zox_spec::ContainerProps dim;
    dim.fill = zox_spec::Paint(zox_geometry::Color{0.0, 0.0, 0.0, kBackdropOpacity});
    RNode backdrop = inside.native("zox.container", std::any(dim), FillLayout::shared(), {}, false);
    if (on_dismiss)
        inside.on(backdrop, [dismiss = std::move(on_dismiss)](const zox_spec::Event &event) {
            // Events other than a tap are ignored.
            if (event.get_if<zox_spec::Event::TapAt>())
                dismiss();
        });
    zox_spec::ContainerProps card;
    card.fill = zox_spec::Paint(zox_spec::Ink::system(zox_spec::SystemColor::Background));
    card.corner_radius = kSheetCornerRadius;
    card.clip = true;
    RNode sheet = inside.native("zox.container", std::any(card), FillLayout::shared(), {}, false);
    std::move(content).build(BuildCx(sheet));
    return outer;
}

} // namespace zox_core::modal_sheet
