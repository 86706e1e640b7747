#pragma once
// One application action described once and shown as a button, a menu entry
// and a toolbar entry. Every presentation reads the command each time, so its
// state shows everywhere at once; once the scope it was made in has ended, it
// shows disabled, unchecked and untitled everywhere and its action never runs.
#include "zox_pieces/leaves/button.h"
#include "zox_pieces/menus/menu_entry.h"
#include "zox_pieces/toolbar/toolbar.h"

#include "zox_core/ids/element_id.h"

#include "zox_spec/keys/shortcut.h"
#include "zox_spec/symbol/icon.h"

#include "zox_reactive/scope.h"

#include <functional>
#include <optional>
#include <string>

namespace zox_pieces {

class Command {
public:
    // Enabled, without check state, shortcut or icon; owned by the current scope.
    static Command make(zox_core::element_id::ElementId id, TextSource label, std::function<void()> action);

    Command icon(zox_spec::Symbol symbol) &&;
    Command icon(zox_spec::Icon icon) &&;
    Command shortcut(zox_spec::Shortcut shortcut) &&;
    Command enabled(Reactive<bool> enabled) &&;
    Command checked(Reactive<bool> checked) &&;

    // Tracked reads in the caller's reaction.
    std::string label() const;
    bool is_enabled() const;
    std::optional<bool> is_checked() const;
    // Runs the action, untracked, when the owner lives and the command is enabled.
    bool invoke() const;

    const zox_core::element_id::ElementId &id() const { return id_; }

    Decorated<Button> button() const;
    MenuEntry menu_item() const;
    toolbar::ToolbarEntry toolbar_item() const;

private:
    Command(zox_core::element_id::ElementId id, TextSource label, MenuAction action,
            zox_reactive::Scope owner)
        : id_(std::move(id)), label_(std::move(label)), action_(std::move(action)), owner_(owner) {}

    bool alive() const { return owner_.is_alive(); }
    // Absent taken as false.
    bool checked_or_false() const;

    std::optional<Reactive<bool>> checked_;
    zox_core::element_id::ElementId id_;
    TextSource label_;
    std::optional<zox_spec::Shortcut> shortcut_;
    std::optional<zox_spec::Icon> icon_;
    MenuAction action_;
    zox_reactive::Scope owner_;
    Reactive<bool> enabled_ = Reactive<bool>(true);
};

} // namespace zox_pieces
