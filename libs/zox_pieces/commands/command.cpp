/*
 * Turns one command into a button, a menu entry or a toolbar entry. Each presentation captures its
 * own copy of the command, and its getters and action go through that copy, while the action
 * itself is shared between copies. The setters therefore have to be chained before a presentation
 * is made: a shortcut or icon set afterwards does not reach it. The state getters and invoke ask
 * whether the owning scope is alive before they read a source.
 */
#include "zox_pieces/commands/command.h"

#include "zox_reactive/untrack.h"

namespace zox_pieces {

// An empty function becomes a null pointer, which invoke tests, so an empty std::function is never
// called. The owner is whatever scope is current during this call, so call it inside the scope the
// command should live and end with.
Command Command::make(zox_core::element_id::ElementId id, TextSource label, std::function<void()> action) {
    MenuAction shared = action ? std::make_shared<const std::function<void()>>(std::move(action)) : nullptr;
    return Command(std::move(id), std::move(label), std::move(shared), zox_reactive::Scope::current());
}

Command Command::icon(zox_spec::Symbol symbol) && {
    icon_ = zox_spec::Icon(symbol);
    return std::move(*this);
}
Command Command::icon(zox_spec::Icon icon) && {
    icon_ = std::move(icon);
    return std::move(*this);
}
Command Command::shortcut(zox_spec::Shortcut shortcut) && {
    shortcut_ = std::move(shortcut);
    return std::move(*this);
}
Command Command::enabled(Reactive<bool> enabled) && {
    enabled_ = std::move(enabled);
    return std::move(*this);
}
Command Command::checked(Reactive<bool> checked) && {
    checked_ = std::move(checked);
    return std::move(*this);
}

std::string Command::label() const {
    if (!alive())
        return {};
    return label_.resolve();
}

bool Command::is_enabled() const {
    // The order matters: a dead owner answers false without its source being read.
    return alive() && enabled_.get();
}

// No value means the command has no check state at all, which differs from unchecked. A command
// with check state whose owner has ended gives false, not an empty result.
std::optional<bool> Command::is_checked() const {
    if (!checked_)
        return std::nullopt;
    return alive() && checked_->get();
}

bool Command::checked_or_false() const {
    return is_checked().value_or(false);
}

bool Command::invoke() const {
    // Without this, a reaction that invokes the command would subscribe to the enabled source and
    // to whatever the action reads, and would run again when they change. The result is true only
    // if the action ran.
    return zox_reactive::untrack([&] {
        if (!alive() || !enabled_.get() || !action_)
            return false;
        (*action_)();
        return true;
    });
}

Decorated<Button> Command::button() const {
    Command self = *this;
    Button b = zox_pieces::button(TextSource([self] { return self.label(); }))
                   .enabled(Reactive<bool>::computed([self] { return self.is_enabled(); }))
                   .action([self] { (void)self.invoke(); });
    if (icon_) {
        // A symbol becomes the button's icon and a vector its image, by name; any other kind of
        // icon leaves the button without one.
        if (const zox_spec::Symbol *symbol = icon_->symbol())
            b = std::move(b).icon(*symbol);
        else if (const auto *vector = std::get_if<zox_spec::Icon::Vector>(&icon_->value()))
            b = std::move(b).image(vector->name);
    }
    return std::move(b).id(id_.text());
}

MenuEntry Command::menu_item() const {
    Command self = *this;
    MenuEntry e = MenuEntry::make(TextSource([self] { return self.label(); }))
                      .id(id_.text())
                      .enabled(Reactive<bool>::computed([self] { return self.is_enabled(); }))
                      .action([self] { (void)self.invoke(); });
    // Tests for the presence of a check state, not its value: a command that is unchecked now
    // still gives a checkable entry.
    if (is_checked())
        e = std::move(e).checked(Reactive<bool>::computed([self] { return self.checked_or_false(); }));
    if (shortcut_)
        e = std::move(e).shortcut(*shortcut_);
    if (icon_)
        e = std::move(e).icon(*icon_);
    return e;
}

toolbar::ToolbarEntry Command::toolbar_item() const {
    Command self = *this;
    // The entry takes a plain string, so the label is read here once, untracked so that the
    // caller's reaction does not come to depend on it.
    std::string title = zox_reactive::untrack([&] { return label(); });
    toolbar::ToolbarEntry e = toolbar::toolbar_button(id_.text(), std::move(title))
                                  .enabled(Reactive<bool>::computed([self] { return self.is_enabled(); }))
                                  .action([self] { (void)self.invoke(); });
    // Only decides whether the entry is a toggle; the getter below supplies the state when it is
    // asked. An unchecked command still makes a toggle.
    if (zox_reactive::untrack([&] { return is_checked().has_value(); }))
        e = std::move(e).kind(toolbar::Kind{toolbar::Kind::ToggleGetter{
            std::make_shared<const std::function<bool()>>([self] { return self.checked_or_false(); })}});
    if (icon_)
        e = std::move(e).icon(*icon_);
    return e;
}

} // namespace zox_pieces
