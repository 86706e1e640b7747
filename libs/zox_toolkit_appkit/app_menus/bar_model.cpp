/*
 * Turns a menu model, or the built-in default, into the entries a menu bar shows and a flat list
 * of the commands behind them. Both build functions create one Builder, lay out the application
 * menu first, then the other menus, and take the commands last. An entry that can be activated is
 * tied to its command only by a generated name. The Builder also tracks shortcuts: those of the
 * model are reserved up front, and a role's standard shortcut then goes to the first item that
 * asks for it.
 */
#include "zox_toolkit_appkit/app_menus/bar_model.h"

#include "zox_toolkit_appkit/app_menus/catalog.h"
#include "zox_toolkit_appkit/menus/menus.h"

#include "zox_core/menu/menu_bar.h"

#include "zox_localization/locale/state.h"

#include <algorithm>
#include <set>

namespace zox_toolkit_appkit::app_menus {
namespace {

using zox_spec::MenuItem;
using pa_entry = platform::appkit::BarEntry;
using Role = zox_core::menu::ItemRole;

struct RoleDefault {
    const char *title;
    // Must not be null, since item() reads its first character to see whether there is a shortcut.
    const char *key; // empty: none
    bool shift;
    bool control;
    Command command;
};

// A role number outside the list falls through to an empty title and Fire, which item() turns into
// a disabled entry when there is no action either.
RoleDefault role_default(std::uint8_t role) {
    switch (Role(role)) {
    case Role::Cut:
        return {"Cut", "x", false, false, Command::Cut};
    case Role::Copy:
        return {"Copy", "c", false, false, Command::Copy};
    case Role::Paste:
        return {"Paste", "v", false, false, Command::Paste};
    case Role::SelectAll:
        return {"Select All", "a", false, false, Command::SelectAll};
    case Role::Undo:
        return {"Undo", "z", false, false, Command::Undo};
    case Role::Redo:
        return {"Redo", "z", true, false, Command::Redo};
    case Role::Delete:
        return {"Delete", "", false, false, Command::Delete};
    case Role::About:
        return {"About", "", false, false, Command::About};
    case Role::Quit:
        return {"Quit", "q", false, false, Command::Quit};
    case Role::Preferences:
        // Fire is the default for roles without a built-in command: they work only when given an
        // action, and are inert otherwise.
        return {"Settings…", ",", false, false, Command::Fire};
    case Role::Minimize:
        return {"Minimize", "m", false, false, Command::Minimize};
    case Role::Close:
        return {"Close", "w", false, false, Command::Close};
    case Role::FullScreen:
        return {"Enter Full Screen", "f", false, true, Command::FullScreen};
    case Role::NewWindow:
        return {"New Window", "n", false, false, Command::Fire};
    case Role::CheckForUpdates:
        return {"Check for Updates…", "", false, false, Command::Fire};
    }
    return {"", "", false, false, Command::Fire};
}

bool is_edit_role(std::uint8_t role) {
    // Compares by number, so this depends on the editing roles coming first in the enum and on
    // Redo being the last of them.
    return role <= std::uint8_t(Role::Redo);
}

class Builder {
public:
    // Keeps a reference, so the inputs must outlive the Builder.
    explicit Builder(const BarInputs &inputs) : inputs_(inputs) {}

    // The shortcuts the model gives its items, which no standard default may repeat.
    void reserve(const std::vector<MenuItem> &items) {
        // Has to run before the first item is built. Otherwise a standard shortcut could be handed
        // out early and then repeat one that the model sets on a later item. Submenus are searched
        // as well.
        for (const MenuItem &m : items) {
            if (m.shortcut)
                if (std::string accel = accel_text(*m.shortcut); !accel.empty())
                    used_.insert(std::move(accel));
            reserve(m.children);
        }
    }

    pa_entry item(const MenuItem &m) {
        pa_entry e;
        std::optional<RoleDefault> def;
        if (m.role)
            def = role_default(*m.role);
        // The model's own title comes first, then the role's English default; an item with neither
        // stays untitled.
        e.title = !m.title.empty() ? m.title : def ? def->title : "";
        if (m.icon && inputs_.icon_image)
            e.icon = inputs_.icon_image(*m.icon, e.title);
        if (m.shortcut) {
            // An explicit shortcut is shown as given, without consulting the used set; only
            // standard defaults give way.
            e.accel = accel_text(*m.shortcut);
        } else if (def && *def->key) {
            // A standard default that another item uses is left out: two items never show one shortcut.
            std::string standard = accel_text(zox_spec::Shortcut{zox_spec::ShortcutKey::from(def->key), true,
                                                                 def->shift, false, def->control});
            // Inserting both tests and claims the shortcut. If the model puts Ctrl+Z on some other
            // item, "<Control>z" is already in the set and Undo shows no shortcut.
            if (used_.insert(standard).second)
                e.accel = std::move(standard);
        }
        BarCommand c;
        c.action = m.action;
        c.checked = m.checked;
        // The editing roles always go to the focused widget or the core's
        // edit handler, whatever action the model gives them.
        if (m.role && (is_edit_role(*m.role) || m.action == 0)) {
            c.command = def->command;
            // A role such as Preferences with action 0 has nothing to send, so it is shown
            // disabled whatever the model says.
            if (c.command == Command::Fire && m.action == 0) {
                c.command = Command::Inert;
                c.enabled = false;
            } else {
                c.enabled = m.enabled;
            }
            // An untitled item names what would be undone, as in "Undo Typing"; a title from the
            // model is kept as it is.
            if (c.command == Command::Undo)
                e.title = m.title.empty() ? undo_title(inputs_.undo_title, inputs_.undo_name) : m.title;
            if (c.command == Command::Redo)
                e.title = m.title.empty() ? undo_title(inputs_.redo_title, inputs_.redo_name) : m.title;
        } else if (m.action != 0) {
            c.command = Command::Fire;
            c.enabled = m.enabled;
        } else {
            // Neither a role nor an action: shown, never enabled.
            c.command = Command::Inert;
            c.enabled = false;
        }
        // The size before adding is the index the command will get, so the first is "i0". Names
        // stay unique because commands are only ever appended, here and in command().
        c.name = "i" + std::to_string(commands_.size());
        e.action = c.name;
        commands_.push_back(std::move(c));
        return e;
    }

    std::vector<pa_entry> list(const std::vector<MenuItem> &items) {
        std::vector<pa_entry> out;
        for (const MenuItem &m : items) {
            if (m.kind == MenuItem::Kind::Separator) {
                pa_entry sep;
                sep.kind = pa_entry::Kind::Separator;
                out.push_back(sep);
            } else if (m.kind == MenuItem::Kind::Submenu) {
                pa_entry sub;
                sub.kind = pa_entry::Kind::Submenu;
                sub.title = m.title;
                // Recursion adds nested commands to the same flat list, so names are unique across
                // the whole bar and not just within one menu.
                sub.children = list(m.children);
                out.push_back(std::move(sub));
            } else {
                out.push_back(item(m));
            }
        }
        return out;
    }

    // An entry for a command no role stands for.
    pa_entry command(std::string title, std::string accel, Command command) {
        pa_entry e;
        e.title = std::move(title);
        e.accel = std::move(accel);
        BarCommand c;
        c.command = command;
        c.name = "i" + std::to_string(commands_.size());
        e.action = c.name;
        commands_.push_back(std::move(c));
        return e;
    }

    // Empties the Builder's list, so it must come after the last entry has been built.
    std::vector<BarCommand> take_commands() { return std::move(commands_); }

private:
    const BarInputs &inputs_;
    std::vector<BarCommand> commands_;
    std::set<std::string> used_;
};

MenuItem default_item(Role role) {
    MenuItem m;
    m.role = std::uint8_t(role);
    return m;
}

} // namespace

// Gives key names in the spelling GTK accelerators use, or an empty string for a key without a
// mapping, which callers take as no shortcut.
std::string key_name(std::string_view key) {
    if (key == "Tab")
        return "Tab";
    if (key == "Enter" || key == "Return")
        return "Return";
    if (key == "Space")
        return "space";
    // Both spellings give one key, so shortcuts written either way are recognized as the same.
    if (key == "Delete" || key == "Backspace")
        return "BackSpace";
    if (key == "Escape")
        return "Escape";
    if (key.size() == 1) {
        unsigned char c = static_cast<unsigned char>(key[0]);
        // Letters are lowered: "S" gives "s", and Shift appears only if the shortcut's own flag
        // asks for it.
        if (c >= 'A' && c <= 'Z')
            return std::string(1, char(c - 'A' + 'a'));
        if (c >= 'a' && c <= 'z')
            return std::string(key);
        if (c >= '0' && c <= '9')
            return std::string(key);
        switch (c) {
        case ',':
            return "comma";
        case '.':
            return "period";
        case '/':
            return "slash";
        case ';':
            return "semicolon";
        case '\'':
            return "apostrophe";
        case '[':
            return "bracketleft";
        case ']':
            return "bracketright";
        case '-':
            return "minus";
        case '=':
            return "equal";
        case '`':
            return "grave";
        case '\\':
            return "backslash";
        default:
            return "";
        }
    }
    // Named keys beyond these ("F5", "PageDown", "Left") give no accelerator.
    return "";
}

std::string accel_text(const zox_spec::Shortcut &shortcut) {
    std::string key = key_name(shortcut.key.text);
    // Without a key there is no text at all, even if modifiers are set, so a bare "<Control>" is
    // never produced.
    if (key.empty())
        return "";
    std::string out;
    // The modifier order is fixed because the used set compares plain strings. Redo's default, z
    // with primary and shift, always reads "<Control><Shift>z", and the full screen default
    // "<Control><Super>f".
    if (shortcut.primary)
        out += "<Control>";
    if (shortcut.shift)
        out += "<Shift>";
    if (shortcut.alt)
        out += "<Alt>";
    if (shortcut.control)
        out += "<Super>";
    return out + key;
}

std::string role_title(std::uint8_t role) {
    return role_default(role).title;
}

// An empty name adds no trailing space, so the plain word is returned.
std::string undo_title(std::string_view word, std::string_view name) {
    std::string out(word);
    if (!name.empty())
        out += " " + std::string(name);
    return out;
}

namespace {

MenuItem titled(Role role, std::string title, std::uint64_t action = 0) {
    MenuItem m = default_item(role);
    m.title = std::move(title);
    m.action = action;
    return m;
}

pa_entry submenu(std::string title, std::vector<pa_entry> children) {
    pa_entry sub;
    sub.kind = pa_entry::Kind::Submenu;
    sub.title = std::move(title);
    sub.children = std::move(children);
    return sub;
}

pa_entry separator() {
    pa_entry sep;
    sep.kind = pa_entry::Kind::Separator;
    return sep;
}

// The application menu: About, Check for Updates, Settings and Quit from the
// model when it gives them, else the standard ones. Services, Hide, Hide
// Others and Show All have no GTK counterpart: they stay in the model, in
// their place before Quit, and are not shown.
void add_application_menu(BarModel &out, Builder &b, const BarInputs &inputs, std::optional<MenuItem> about,
                          std::optional<MenuItem> updates, std::optional<MenuItem> settings,
                          std::optional<MenuItem> quit) {
    auto text = [&](std::string_view key) { return app_menus::text(key, inputs.locale, inputs.app_name); };
    MenuItem about_item = about.value_or(default_item(Role::About));
    MenuItem quit_item = quit.value_or(default_item(Role::Quit));
    // Localized titles replace whatever the model gave, but a submenu or separator standing in
    // this place is left alone.
    if (about_item.kind == MenuItem::Kind::Action) {
        about_item.title = text("about_app");
        // If the core has no About action either, this stays 0 and the item keeps the built-in
        // About command.
        if (about_item.action == 0)
            about_item.action = inputs.about;
    }
    if (quit_item.kind == MenuItem::Kind::Action)
        quit_item.title = text("quit_app");
    // The item is created with action 0 and receives its id from the check that follows, which
    // also fills in a model item that has none.
    if (!updates && inputs.updates != 0)
        updates = titled(Role::CheckForUpdates, zox_localization::t("zox_check_for_updates"));
    if (updates && updates->kind == MenuItem::Kind::Action && updates->action == 0)
        updates->action = inputs.updates;
    if (settings && settings->kind == MenuItem::Kind::Action)
        settings->title = text("settings");

    std::vector<MenuItem> app;
    app.push_back(about_item);
    if (updates)
        app.push_back(*updates);
    app.push_back(MenuItem::separator());
    // Settings brings its own separator, so leaving it out does not put two separators next to
    // each other.
    if (settings) {
        app.push_back(*settings);
        app.push_back(MenuItem::separator());
    }
    app.push_back(quit_item);
    out.hidden = {text("services"), text("hide_app"), text("hide_others"), text("show_all")};
    // Building these entries first gives the application menu first claim on standard shortcuts
    // not reserved by the model.
    out.entries.push_back(submenu(inputs.app_name, b.list(app)));
}

void add_window_menu(BarModel &out, Builder &b) {
    using zox_localization::t;
    std::vector<pa_entry> rows = b.list({titled(Role::Minimize, t("zox_minimize"))});
    // Zoom and Bring All to Front have no role, so they bypass item() and carry no shortcut.
    rows.push_back(b.command(t("zox_zoom"), "", Command::Zoom));
    rows.push_back(separator());
    rows.push_back(b.command(t("zox_bring_all_front"), "", Command::BringAllToFront));
    out.entries.push_back(submenu(t("zox_window"), std::move(rows)));
}

bool is_help(const MenuItem &m) {
    // Without the role, a menu still counts as Help if its title equals the current translation,
    // so the match depends on the locale.
    return m.bar_role == zox_spec::MenuBarRole::Help || m.title == zox_localization::t("zox_help");
}

} // namespace

// The model is taken by value because it is moved from below; the caller's stored copy stays
// intact for the next rebuild.
BarModel build_bar(std::vector<MenuItem> model, const BarInputs &inputs) {
    BarModel out;
    Builder b(inputs);
    // Done on the complete model, before the application items are pulled out, so their shortcuts
    // are reserved too.
    b.reserve(model);
    std::optional<MenuItem> about = menus::extract_app_role(model, std::uint8_t(Role::About));
    std::optional<MenuItem> updates = menus::extract_app_role(model, std::uint8_t(Role::CheckForUpdates));
    std::optional<MenuItem> settings = menus::extract_app_role(model, std::uint8_t(Role::Preferences));
    std::optional<MenuItem> quit = menus::extract_app_role(model, std::uint8_t(Role::Quit));
    add_application_menu(out, b, inputs, std::move(about), std::move(updates), std::move(settings),
                         std::move(quit));

    std::vector<MenuItem> bar =
        zox_core::menu::standard_menu_bar_for(zox_core::menu::MenuBarStyle::Mac, std::move(model));
    // Looked for after the standard menus are merged in, so a Minimize item from either source
    // prevents a second Window menu.
    bool has_minimize = std::any_of(bar.begin(), bar.end(), [](const MenuItem &m) {
        return menus::model_has_role(m, std::uint8_t(Role::Minimize));
    });
    // Held back until the other menus are placed, so that Help ends up last wherever the model had
    // it.
    std::optional<pa_entry> help;
    for (MenuItem &top : bar) {
        if (top.kind == MenuItem::Kind::Submenu) {
            pa_entry sub = submenu(top.title, b.list(top.children));
            if (is_help(top))
                help = std::move(sub); // a later Help menu replaces an earlier one
            else
                out.entries.push_back(std::move(sub));
        } else {
            // A bare top-level entry gets a menu of its own.
            out.entries.push_back(submenu(top.title, b.list({top})));
        }
    }
    if (!has_minimize)
        add_window_menu(out, b);
    // GTK fills no Help menu of its own: an empty one is not shown.
    if (help && !help->children.empty())
        out.entries.push_back(std::move(*help));
    out.commands = b.take_commands();
    return out;
}

BarModel build_default_bar(const BarInputs &inputs) {
    using zox_localization::t;
    BarModel out;
    Builder b(inputs);
    std::optional<MenuItem> settings;
    // Settings and the File menu appear only when the core has registered an action for them; 0
    // means it has not.
    if (inputs.preferences != 0)
        settings = titled(Role::Preferences, "", inputs.preferences);
    add_application_menu(out, b, inputs, std::nullopt, std::nullopt, std::move(settings), std::nullopt);
    if (inputs.new_window != 0)
        out.entries.push_back(
            submenu(t("zox_file"), b.list({titled(Role::NewWindow, t("zox_new_window"), inputs.new_window),
                                           MenuItem::separator(), titled(Role::Close, t("zox_close"))})));
    out.entries.push_back(
        submenu(t("zox_edit"),
                b.list({default_item(Role::Undo), default_item(Role::Redo), MenuItem::separator(),
                        titled(Role::Cut, t("zox_cut")), titled(Role::Copy, t("zox_copy")),
                        titled(Role::Paste, t("zox_paste")), titled(Role::SelectAll, t("zox_select_all"))})));
    add_window_menu(out, b);
    out.commands = b.take_commands();
    return out;
}

} // namespace zox_toolkit_appkit::app_menus
