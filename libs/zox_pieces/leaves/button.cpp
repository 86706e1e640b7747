/*
 * Builds a button either as one native node or as a container with custom content under a native
 * button. The setters consume the piece and hand it back, and build chooses the path by whether
 * content was set. The native path reads its inputs once for the first props, then binds the
 * changing ones to patches on the node. The composed path ends in the same native path for its
 * overlay, so taps, enabled and selected are handled in one place.
 */
#include "zox_pieces/leaves/button.h"

#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_patches.h"

#include "zox_reactive/effect.h"

#include <memory>

namespace zox_pieces {

using namespace zox_core;
using zox_spec::ButtonPatch;
using zox_spec::Event;
using zox_spec::Icon;

// Only the first child counts, so the overlay never affects the container's size. Without children
// the size is zero.
layout::Size ButtonLayout::measure(layout::LayoutOps &ops, std::span<const RNode> children,
                                   layout::Proposal proposal) const {
    if (children.empty())
        return {0, 0};
    return ops.measure_child(children.front(), proposal);
}

void ButtonLayout::place(layout::LayoutOps &ops, std::span<const RNode> children, layout::Rect rect) const {
    for (RNode child : children)
        ops.place_child(child, {0, 0, rect.width, rect.height});
}

Button Button::icon(zox_spec::Symbol symbol) && {
    icon_ = Reactive<std::optional<Icon>>::constant(Icon(symbol));
    return std::move(*this);
}
Button Button::image(std::string vector_name) && {
    icon_ = Reactive<std::optional<Icon>>::constant(Icon::vector(vector_name));
    return std::move(*this);
}
Button Button::icon_source(Reactive<std::optional<Icon>> icon) && {
    icon_ = std::move(icon);
    return std::move(*this);
}
Button Button::tint(Reactive<zox_spec::Ink> tint) && {
    tint_ = std::move(tint);
    return std::move(*this);
}
Button Button::style(zox_spec::ButtonStyle style) && {
    style_ = std::move(style);
    return std::move(*this);
}
// Changes the style held at this moment; a later call to style replaces it, compact form included.
Button Button::compact() && {
    style_ = compact_style(style_);
    return std::move(*this);
}
Button Button::content(AnyPiece content) && {
    content_.emplace(std::move(content));
    return std::move(*this);
}
Button Button::action(std::function<void()> action) && {
    action_ = std::move(action);
    return std::move(*this);
}
Button Button::enabled(Reactive<bool> enabled) && {
    enabled_ = std::move(enabled);
    return std::move(*this);
}
Button Button::selected(Reactive<bool> selected) && {
    selected_ = std::move(selected);
    return std::move(*this);
}

namespace {
// Relayout is asked for where the title or icon changes, as these can alter the button's size;
// selected, tint and enabled patches go without it.
void patch_button(RNode node, ButtonPatch patch, bool relayout) {
    with_tree([&](TreeOps &tree) { tree.patch(node, std::any(std::move(patch)), relayout); });
}
} // namespace

RNode Button::build(BuildCx cx) && {
    if (content_)
        return std::move(*this).build_composed(cx);
    return std::move(*this).build_native(cx, false);
}

// Each value read here goes both into the props and into its binding as the seed, so node and
// binding start from the same state. The reads are untracked, so building does not subscribe the
// caller.
RNode Button::build_native(BuildCx cx, bool overlay) && {
    std::string title = title_.initial();
    std::optional<Icon> icon = icon_ ? icon_->get_untracked() : std::nullopt;
    std::optional<zox_spec::Ink> tint = tint_ ? std::optional(tint_->get_untracked()) : std::nullopt;
    bool enabled = enabled_.get_untracked();
    bool selected = selected_.get_untracked();
    zox_spec::ButtonContent content{title, icon};
    // A tint gives the tinted style.
    zox_spec::ButtonStyle style = style_;
    if (tint) {
        // Only kind and tint are replaced; other style fields, such as compact, survive. Later
        // tint patches need to send just the ink, because the kind is already set.
        style.kind = zox_spec::ButtonStyle::Kind::Tinted;
        style.tint = *tint;
    }
    RNode node =
        cx.leaf("zox.button", zox_spec::ButtonProps{title, content, tint, enabled, selected, style, overlay});

    if (selected_.is_dynamic())
        zox_reactive::bind_seeded(
            selected, [s = selected_] { return s.get(); },
            [node](const bool &v) { patch_button(node, {ButtonPatch::Selected{v}}, false); });
    if (tint_ && tint_->is_dynamic())
        zox_reactive::bind_seeded(
            *tint, [t = *tint_] { return t.get(); },
            [node](const zox_spec::Ink &i) { patch_button(node, {ButtonPatch::Tint{i}}, false); });
    if (enabled_.is_dynamic())
        zox_reactive::bind_seeded(
            enabled, [e = enabled_] { return e.get(); },
            [node](const bool &v) { patch_button(node, {ButtonPatch::Enabled{v}}, false); });
    // With an icon source, title and icon travel together in one Content patch, whichever of them
    // changed. Without one, the title is patched alone. If both are fixed, no binding is made.
    if (icon_) {
        if (icon_->is_dynamic() || !title_.is_static())
            zox_reactive::bind_seeded(
                content,
                [title = title_, icon = *icon_] {
                    return zox_spec::ButtonContent{title.resolve(), icon.get()};
                },
                [node](const zox_spec::ButtonContent &c) {
                    patch_button(node, {ButtonPatch::Content{c}}, true);
                });
    } else {
        title_.bind_to(
            node, [](RNode n, std::string t) { patch_button(n, {ButtonPatch::Title{std::move(t)}}, true); });
    }
    // Enabled is read at the time of the tap, so a tap on a disabled button is dropped even if it
    // was enabled when built.
    if (action_)
        cx.on(node, [action = action_, enabled = enabled_](const Event &e) {
            if (e.is<Event::Tap>() && enabled.get())
                action();
        });
    return node;
}

RNode Button::build_composed(BuildCx cx) && {
    zox_reactive::Signal<bool> pressed(false);
    // The content is built into the container before the overlay, which makes it the first child,
    // the one ButtonLayout measures.
    RNode container =
        cx.native("zox.container", zox_spec::ContainerProps{}, std::make_shared<ButtonLayout>(), {}, false);
    AnyPiece content = std::move(*content_);
    content_.reset();
    Reactive<bool> enabled = enabled_;
    RNode content_node = decorate(std::move(content))
                             .opacity([enabled, pressed] {
                                 // Disabled wins over pressed: 0.45 whatever the press state,
                                 // otherwise 0.65 while pressed and 1.0 at rest. The same signal
                                 // is given to the overlay below, which is how a press there dims
                                 // the content.
                                 if (!enabled.get())
                                     return 0.45;
                                 return pressed.get() ? 0.65 : 1.0;
                             })
                             .build(BuildCx(container));
    // The title, like the content and enabled above, must be taken before the whole button is
    // moved into the closure below.
    std::string title = title_.initial();
    // The native button over the content is its hit area.
    decorate(PieceFn([self = std::move(*this)](BuildCx inner) mutable {
        return std::move(self).build_native(inner, true);
    }))
        .a11y([title](A11yBuilder b) { return std::move(b).label(title).role(zox_spec::RoleKind::Button); })
        .pressed(pressed)
        .build(BuildCx(container));
    with_tree([&](TreeOps &tree) { tree.set_element_target(container, content_node); });
    return container;
}

} // namespace zox_pieces
