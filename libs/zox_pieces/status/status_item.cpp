/*
 * Collects the parts of a status item through chained setters and lowers them to a spec that a
 * reactive binding hands to the core. Lowering runs in the binding's tracked read, so a change in
 * the title, tooltip or menu it reads produces a new spec. The binding lives in a scope that the
 * returned handle disposes on removal.
 */
#include "zox_pieces/status/status_item.h"

#include "zox_core/menu/actions.h"
#include "zox_core/status/status.h"

#include "zox_reactive/effect.h"

namespace zox_pieces {

StatusItem StatusItem::icon(zox_spec::Symbol symbol) && {
    icon_ = zox_spec::Icon(symbol);
    template_ = true;
    return std::move(*this);
}
StatusItem StatusItem::raster(zox_spec::StatusImage image) && {
    raster_ = std::move(image);
    template_ = false;
    return std::move(*this);
}
StatusItem StatusItem::title(TextSource title) && {
    title_ = std::move(title);
    return std::move(*this);
}
StatusItem StatusItem::tooltip(TextSource tooltip) && {
    tooltip_ = std::move(tooltip);
    return std::move(*this);
}
StatusItem StatusItem::menu(MenuSource menu) && {
    menu_ = std::move(menu);
    return std::move(*this);
}
StatusItem StatusItem::action(std::function<void()> action) && {
    // An empty function becomes a null pointer, which lower() reports as action 0 instead of
    // registering a callable that would throw.
    action_ = action ? std::make_shared<const std::function<void()>>(std::move(action)) : nullptr;
    return std::move(*this);
}

zox_spec::StatusItemSpec StatusItem::lower(std::string_view id) const {
    zox_spec::StatusItemSpec spec;
    spec.id = std::string(id);
    spec.title = title_ ? title_->resolve() : std::string();
    spec.tooltip = tooltip_ ? tooltip_->resolve() : std::string();
    if (menu_)
        spec.menu = lower_menu(menu_->entries());
    spec.icon = icon_;
    spec.image = raster_;
    spec.action = action_ ? zox_core::menu::register_menu_action(action_) : 0;
    spec.template_ = template_;
    return spec;
}

void StatusItemHandle::remove() const {
    // Disposing first matters: a binding still alive could install the item again after the core
    // has dropped it.
    scope_.dispose();
    zox_core::status::remove_status_item(id_);
}

StatusItemHandle install_status_item(std::string id, StatusItem item) {
    // Being a child of the root, the scope does not end with the scope the caller happens to run
    // in.
    zox_reactive::Scope scope = zox_reactive::Scope::create_child(zox_reactive::Scope::root());
    scope.enter([&] {
        zox_reactive::bind(
            [item = std::move(item), id] { return item.lower(id); },
            [](const zox_spec::StatusItemSpec &spec) { zox_core::status::set_status_item(spec); });
    });
    return StatusItemHandle(std::move(id), scope);
}

} // namespace zox_pieces
