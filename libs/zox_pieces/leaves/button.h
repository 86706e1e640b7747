#pragma once
// The Button piece: a native "zox.button" with a title, an optional icon and an
// action; with custom content it is composed: a container holds the content
// and, stretched over it, a native button as the hit area, the content dimmed
// while pressed or disabled.
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/sources/reactive.h"
#include "zox_pieces/sources/text_source.h"

#include "zox_core/build/piece.h"
#include "zox_core/layout/layout.h"

#include "zox_spec/props/control_props.h"
#include "zox_spec/symbol/icon.h"

#include <functional>
#include <optional>

namespace zox_pieces {

// The composed button's container: as large as its first child; every child
// placed over the whole container.
class ButtonLayout final : public zox_core::layout::Layout {
public:
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const zox_core::RNode> children,
               zox_core::layout::Rect rect) const override;
};

// The compact form of a style; the borderless style has none.
inline zox_spec::ButtonStyle compact_style(zox_spec::ButtonStyle style) {
    if (style.kind != zox_spec::ButtonStyle::Kind::Borderless)
        style.compact = true;
    return style;
}

class Button : public Decoratable<Button> {
public:
    explicit Button(TextSource title) : title_(std::move(title)) {}

    Button icon(zox_spec::Symbol symbol) &&;
    Button image(std::string vector_name) &&;
    Button icon_source(Reactive<std::optional<zox_spec::Icon>> icon) &&;
    Button tint(Reactive<zox_spec::Ink> tint) &&;
    Button style(zox_spec::ButtonStyle style) &&;
    // The style's compact form; a borderless button has none and stays as it is.
    Button compact() &&;
    Button content(zox_core::AnyPiece content) &&;
    Button action(std::function<void()> action) &&;
    Button enabled(Reactive<bool> enabled) &&;
    Button selected(Reactive<bool> selected) &&;

    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    // `overlay`: the hit area over a composed button's content.
    zox_core::RNode build_native(zox_core::BuildCx cx, bool overlay) &&;
    zox_core::RNode build_composed(zox_core::BuildCx cx) &&;

    TextSource title_;
    std::optional<Reactive<std::optional<zox_spec::Icon>>> icon_;
    std::optional<Reactive<zox_spec::Ink>> tint_;
    zox_spec::ButtonStyle style_;
    std::optional<zox_core::AnyPiece> content_;
    std::function<void()> action_;
    Reactive<bool> enabled_ = Reactive<bool>(true);
    Reactive<bool> selected_ = Reactive<bool>(false);
};

inline Button button(TextSource title) {
    return Button(std::move(title));
}

} // namespace zox_pieces
