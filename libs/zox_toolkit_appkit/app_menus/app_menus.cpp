/*
 * Builds a menu bar for each window from one shared state and carries out the commands its items
 * fire. A new model or a changed undo name rebuilds the bar in each window, while other edit,
 * undo, focus or clipboard changes only switch existing items on or off. When an item fires,
 * editing commands try the focused widget first and fall back to an event for the core; window
 * commands act on the active window. The shared state is not locked, so calls must come from one
 * thread.
 */
#include "zox_toolkit_appkit/app_menus/app_menus.h"

#include "zox_toolkit_appkit/app_menus/bar_model.h"
#include "zox_toolkit_appkit/app_menus/catalog.h"
#include "zox_toolkit_appkit/toolbar/image_for.h"
#include "zox_toolkit_appkit/views/emit.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/about.h"
#include "platform/appkit/app_window.h"
#include "platform/appkit/clipboard.h"
#include "platform/appkit/edit_target.h"
#include "platform/appkit/menubar.h"

#include "zox_core/windows/windows.h"

#include "zox_localization/locale/state.h"

#include <optional>

namespace zox_toolkit_appkit::app_menus {
namespace {

namespace pa = platform::appkit;
using zox_spec::Event;
using zox_spec::NodeId;

// No model means the default bar; an empty list is still a model and goes through build_bar().
struct State {
    std::optional<std::vector<zox_spec::MenuItem>> model;
    zox_spec::EditState edit;
    zox_spec::UndoState undo;
    std::string app_name = "Zox";
    std::size_t builds = 0;
    std::vector<BarCommand> commands; // of the bars shown now
    bool watching_clipboard = false;
};

State &state() {
    static State s;
    return s;
}

// When no window is active, the last one in the list stands in, so commands still have a target.
// The result is null only when there are no windows at all, and callers must handle that.
pa::Widget *active_window() {
    for (pa::Widget *w : windows::all())
        if (pa::app_window_active(w))
            return w;
    std::vector<pa::Widget *> all = windows::all();
    return all.empty() ? nullptr : all.back();
}

// Undo and redo go to the focused text widget when it has the actions;
// otherwise the core's undo handler takes them.
void edit(const char *widget_action, Event fallback) {
    // The fallback event is sent only if there is no window or the focused widget did not take the
    // action, so one command is never handled twice.
    pa::Widget *window = active_window();
    if (window && pa::app_window_focus_action(window, widget_action))
        return;
    emit(NodeId::application(), std::move(fallback));
}

// Cut, copy, paste and select all go to the editing widget the user works
// in (a text widget, the web view); otherwise to the core's edit handler.
void edit(pa::EditCommand command, zox_spec::EditOp fallback) {
    pa::Widget *window = active_window();
    if (window && pa::focus_edit(window, command))
        return;
    emit(NodeId::application(), Event::Edit{fallback});
}

// Empty both when there are no launch options and when they carry no version; about() then leaves
// the version line empty.
std::string version() {
    std::optional<zox_spec::WindowOptions> options = zox_core::windows::launch_options();
    return options ? options->version_text.value_or("") : "";
}

void about() {
    const State &s = state();
    // Read untracked, so showing the panel does not subscribe a surrounding reactive computation
    // to locale changes.
    std::string locale = zox_localization::locale().get_untracked();
    std::string shown = version();
    if (!shown.empty())
        shown = zox_localization::format_in(locale, "zox_about_version",
                                            {{"version", zox_localization::FArg(shown)}});
    pa::about_show(active_window(), {text("about_app", locale, s.app_name), s.app_name, shown});
}

void run(const BarCommand &c) {
    switch (c.command) {
    case Command::Fire:
        // Action 0 stands for no action throughout the menus, so nothing is sent for it.
        if (c.action != 0)
            emit(NodeId::application(), Event::MenuAction{c.action});
        break;
    case Command::Cut:
        edit(pa::EditCommand::Cut, zox_spec::EditOp::Cut);
        break;
    case Command::Copy:
        edit(pa::EditCommand::Copy, zox_spec::EditOp::Copy);
        break;
    case Command::Paste:
        edit(pa::EditCommand::Paste, zox_spec::EditOp::Paste);
        break;
    case Command::SelectAll:
        edit(pa::EditCommand::SelectAll, zox_spec::EditOp::SelectAll);
        break;
    case Command::Undo:
        edit("text.undo", Event::UndoRedo{false});
        break;
    case Command::Redo:
        edit("text.redo", Event::UndoRedo{true});
        break;
    case Command::Delete:
        edit("selection.delete", Event::Edit{zox_spec::EditOp::Cut});
        break;
    case Command::About:
        if (c.action != 0)
            emit(NodeId::application(), Event::MenuAction{c.action});
        else
            about();
        break;
    case Command::Quit:
        if (c.action != 0)
            emit(NodeId::application(), Event::MenuAction{c.action});
        else
            windows::request_quit();
        break;
    case Command::Minimize:
        if (pa::Widget *w = active_window())
            pa::app_window_set_state(w, pa::ToplevelState::Minimized);
        break;
    case Command::Zoom:
        // A toggle: a maximized window returns to normal, and a window in any other state is
        // maximized. Full screen below works the same way with its own state.
        if (pa::Widget *w = active_window())
            pa::app_window_set_state(w, pa::app_window_state(w) == pa::ToplevelState::Maximized
                                            ? pa::ToplevelState::Normal
                                            : pa::ToplevelState::Maximized);
        break;
    case Command::BringAllToFront: {
        // The active window last, so it stays in front.
        pa::Widget *active = active_window();
        for (pa::Widget *w : windows::all())
            if (w != active && pa::is_visible(w))
                pa::app_window_present(w);
        if (active)
            pa::app_window_present(active);
        break;
    }
    case Command::Close:
        if (pa::Widget *w = active_window())
            pa::app_window_request_close(w);
        break;
    case Command::FullScreen:
        if (pa::Widget *w = active_window())
            pa::app_window_set_state(w, pa::app_window_state(w) == pa::ToplevelState::Fullscreen
                                            ? pa::ToplevelState::Normal
                                            : pa::ToplevelState::Fullscreen);
        break;
    case Command::Inert:
        break;
    }
}

// The editing widget worked in answers for itself; without one the core's edit state does.
bool can_edit(pa::Widget *window, pa::EditCommand command, bool core) {
    // A focused widget that answers no wins over a core state that says yes; the core is consulted
    // only when there is no answer.
    return pa::focus_can_edit(window, command).value_or(core);
}

// The item's own enabled flag is a precondition here: live state can switch an item off but never
// turn on one that the model disabled.
bool enabled_now(const BarCommand &c, pa::Widget *window) {
    const State &s = state();
    switch (c.command) {
    case Command::Cut:
        return c.enabled && can_edit(window, pa::EditCommand::Cut, s.edit.can_cut);
    case Command::Copy:
        return c.enabled && can_edit(window, pa::EditCommand::Copy, s.edit.can_copy);
    // Paste also needs something on the clipboard.
    case Command::Paste:
        return c.enabled && can_edit(window, pa::EditCommand::Paste, s.edit.can_paste) &&
               !pa::clipboard_formats().mimes.empty();
    case Command::SelectAll:
        return c.enabled && can_edit(window, pa::EditCommand::SelectAll, s.edit.can_select_all);
    case Command::Undo:
        return c.enabled && s.undo.can_undo;
    case Command::Redo:
        return c.enabled && s.undo.can_redo;
    default:
        return c.enabled;
    }
}

// Collected afresh for each build, so a rebuilt bar picks up the current locale, action ids and
// undo names.
BarInputs inputs() {
    const State &s = state();
    BarInputs in;
    in.app_name = s.app_name;
    in.locale = zox_localization::locale().get_untracked();
    in.about = zox_core::windows::about_action_id();
    in.updates = zox_core::windows::check_for_updates_action_id();
    in.preferences = zox_core::windows::preferences_action_id();
    in.new_window = zox_core::windows::new_window_action_id();
    in.undo_title = zox_localization::t("zox_undo");
    in.redo_title = zox_localization::t("zox_redo");
    in.undo_name = s.undo.undo_name;
    in.redo_name = s.undo.redo_name;
    in.icon_image = toolbar::image_for;
    return in;
}

// Declared ahead because the callbacks set up in install() call them.
void refresh_enabled();
void refresh_window(pa::Widget *window);

void install(pa::Widget *window) {
    State &s = state();
    // The exchange returns the old flag, so the clipboard is watched from the first install only,
    // however many windows follow.
    if (!std::exchange(s.watching_clipboard, true))
        pa::clipboard_watch([] { refresh_enabled(); });
    BarModel bar = s.model ? build_bar(*s.model, inputs()) : build_default_bar(inputs());
    std::vector<pa::BarAction> actions;
    for (const BarCommand &c : bar.commands) {
        pa::BarAction a;
        a.name = c.name;
        a.enabled = enabled_now(c, window);
        a.checked = c.checked;
        // Captures the command by value, since the bar model is local and gone by the time an item
        // fires.
        a.fire = [c] { run(c); };
        actions.push_back(std::move(a));
    }
    // Refreshes find actions by name, and names are positions in this list ("i0", "i1"), so it has
    // to be replaced along with the bars it describes.
    s.commands = bar.commands;
    pa::Widget *widget = pa::menubar_new(bar.entries, std::move(actions));
    pa::app_window_set_menu_bar(window, widget);
    pa::menubar_attach(window, widget);
    // The edit items follow the focused widget: its focus, its selection, and
    // once more as a menu opens. Both hooks live in the window they name.
    pa::menubar_set_opening(widget, [window] { refresh_window(window); });
    pa::edit_watch(window, [window] { refresh_window(window); });
    // Counts bars, not changes: a new model with three windows open adds three.
    ++s.builds;
}

void install_everywhere() {
    for (pa::Widget *w : windows::all())
        install(w);
}

// Changes only the enabled flags, leaving the bar itself in place; this is what makes it cheap
// enough for each focus or selection change.
void refresh_window(pa::Widget *window) {
    for (const BarCommand &c : state().commands)
        pa::menubar_set_enabled(window, c.name, enabled_now(c, window));
}

void refresh_enabled() {
    for (pa::Widget *w : windows::all())
        refresh_window(w);
}

} // namespace

void set_app_menu(const std::vector<zox_spec::MenuItem> &items) {
    // Stored before installing, because install() reads the model from the state.
    state().model = items;
    install_everywhere();
}

void set_edit_state(const zox_spec::EditState &edit) {
    // An unchanged state stops here and spares a pass over all windows and commands.
    if (state().edit == edit)
        return;
    state().edit = edit;
    refresh_enabled();
}

void set_undo_state(const zox_spec::UndoState &undo) {
    if (state().undo == undo)
        return;
    // Compared before the new state is stored; afterwards both sides would be equal and no rename
    // would be noticed.
    bool renamed = state().undo.undo_name != undo.undo_name || state().undo.redo_name != undo.redo_name;
    state().undo = undo;
    // Titles carry the action names: GMenu items cannot be retitled in place.
    if (renamed)
        install_everywhere();
    else
        refresh_enabled();
}

void attach_to(pa::Widget *window) {
    install(window);
}

void set_app_name(std::string name) {
    // Only stored: bars already shown keep the former name until they are next built, so set it
    // before the first window is attached.
    state().app_name = std::move(name);
}

void reset() {
    // The application name, the build count and the clipboard flag are kept; clearing the flag
    // would register a second clipboard watch at the next install.
    State &s = state();
    s.model.reset();
    s.edit = {};
    s.undo = {};
    install_everywhere();
}

std::size_t builds() {
    return state().builds;
}

} // namespace zox_toolkit_appkit::app_menus
