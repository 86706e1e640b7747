/*
 * Builds a window's menu bar from plain entries and wires it to actions, shortcuts and keyboard
 * focus. menubar_new makes the bar with its own action group and stores the accelerators on it;
 * menubar_attach then joins the bar to a window, after which the calls that take a window find the
 * bar through data stored there. Choosing an item or pressing its accelerator reaches the same
 * named action. Because open menus and hovering take the focus, the code remembers the last focus
 * outside the bar and gives it back, at once or from an idle callback.
 */
#include "platform/appkit/menubar.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <memory>

namespace platform::appkit {
namespace {

struct Fire {
    std::function<void()> fn;
};

// Separators are GMenu sections: each run of items between them is one section.
void fill(GMenu *menu, const std::vector<BarEntry> &entries) {
    g_autoptr(GMenu) section = g_menu_new();
    // Closes the current section, if it has items, and starts a fresh one; repeated separators
    // thus leave no empty section. The last call, after the loop, adds the items behind the final
    // separator.
    auto flush = [&] {
        if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0)
            g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
        g_clear_object(&section);
        section = g_menu_new();
    };
    for (const BarEntry &e : entries) {
        switch (e.kind) {
        case BarEntry::Kind::Separator:
            flush();
            break;
        case BarEntry::Kind::Submenu: {
            g_autoptr(GMenu) sub = g_menu_new();
            fill(sub, e.children);
            g_menu_append_submenu(section, e.title.c_str(), G_MENU_MODEL(sub));
            break;
        }
        case BarEntry::Kind::Item: {
            std::string detailed = e.action.empty() ? std::string() : "bar." + e.action;
            g_autoptr(GMenuItem) item =
                g_menu_item_new(e.title.c_str(), e.action.empty() ? nullptr : detailed.c_str());
            // Even an empty one: without it GTK shows whatever accelerator the
            // window's shortcuts (this bar's or an earlier bar's) gave the action.
            g_menu_item_set_attribute(item, "accel", "s", e.accel.c_str());
            if (e.icon) {
                g_autoptr(GIcon) icon = icon_image_gicon(*e.icon);
                g_menu_item_set_icon(item, icon);
            }
            g_menu_append_item(section, item);
            break;
        }
        }
    }
    flush();
}

// Walks the submenus too. Items without an accelerator or an action are left out, as a shortcut
// needs both.
void collect_accels(const std::vector<BarEntry> &entries,
                    std::vector<std::pair<std::string, std::string>> &out) {
    for (const BarEntry &e : entries) {
        if (e.kind == BarEntry::Kind::Submenu)
            collect_accels(e.children, out);
        else if (e.kind == BarEntry::Kind::Item && !e.accel.empty() && !e.action.empty())
            out.emplace_back(e.accel, "bar." + e.action);
    }
}

// A checked item is flipped before its callback runs, so the callback finds the new state. A
// stateless action has a null state and skips this.
void on_activate(GSimpleAction *action, GVariant *, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        if (g_autoptr(GVariant) state = g_action_get_state(G_ACTION(action)))
            g_simple_action_set_state(action, g_variant_new_boolean(!g_variant_get_boolean(state)));
        static_cast<Fire *>(data)->fn();
    });
}

Widget *bar_of(Widget *window) {
    return window ? static_cast<Widget *>(g_object_get_data(G_OBJECT(window), "zox-menubar")) : nullptr;
}

// The bar itself counts as inside. With no bar, nothing does, so a focus is then taken as an
// outside one.
bool in_bar(GtkWidget *w, Widget *bar) {
    return bar && w && (w == bar || gtk_widget_is_ancestor(w, bar));
}

// The last focus of the window outside its bar: a menu takes the focus while
// it is open, and GTK leaves it on the bar's item when the menu closes.
struct FocusKeeper {
    GWeakRef last;
    gint64 closed_at = 0; // when a menu closed last, until the focus is given back
};

FocusKeeper *keeper_of(Widget *window) {
    return static_cast<FocusKeeper *>(g_object_get_data(G_OBJECT(window), "zox-bar-focus"));
}

// GTK places a menu's popover as a child of its item in the bar, hence two levels. The callback
// must not unparent the popover, as its next sibling is read afterwards.
template <class F> void each_menu(Widget *bar, F f) {
    for (GtkWidget *item = gtk_widget_get_first_child(bar); item; item = gtk_widget_get_next_sibling(item))
        for (GtkWidget *child = gtk_widget_get_first_child(item); child;
             child = gtk_widget_get_next_sibling(child))
            if (GTK_IS_POPOVER(child))
                f(child);
}

bool menu_open(Widget *bar) {
    bool open = false;
    if (bar)
        each_menu(bar, [&](GtkWidget *menu) { open = open || gtk_widget_get_visible(menu); });
    return open;
}

void give_focus_back_soon(Widget *window);

// Runs when the window's focus changes, and once from menubar_attach. A focus outside the bar is
// remembered; one that landed in the bar is given back, at once under the pointer, or later when a
// menu has just closed. While a menu is open the focus is left alone.
void note_focus(Widget *window) {
    FocusKeeper *keeper = keeper_of(window);
    GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(window));
    Widget *bar = bar_of(window);
    if (!keeper)
        return;
    if (focus && !in_bar(focus, bar)) {
        g_weak_ref_set(&keeper->last, focus);
        return;
    }
    // GTK puts the focus on the bar's item once the closed menu is gone,
    // sometimes after the chosen item has run and moved the focus itself,
    // and on the item under the pointer while no menu is open.
    constexpr gint64 kSettle = 1'000'000;
    // The monotonic clock counts microseconds, so the limit is one second: with a menu closed at
    // 5,000,000, a focus change at 5,400,000 still counts as closing and one at 6,200,000 does
    // not.
    bool closing = keeper->closed_at != 0 && g_get_monotonic_time() - keeper->closed_at < kSettle;
    auto *pointer =
        bar ? static_cast<GtkEventController *>(g_object_get_data(G_OBJECT(bar), "zox-bar-pointer"))
            : nullptr;
    bool hovered =
        pointer && gtk_event_controller_motion_contains_pointer(GTK_EVENT_CONTROLLER_MOTION(pointer));
    if (menu_open(bar))
        return;
    if (hovered) {
        // At once: the keys already queued behind the pointer's move are the
        // text's. GTK grabs the item's focus last, so nothing undoes this.
        GtkWidget *back = menubar_working_focus(window);
        // The working focus is the bar's item itself when nothing is remembered, hence the second
        // check. Grabbing the focus leads to this function again, which then finds it outside the
        // bar and only records it.
        if (back && !in_bar(back, bar) && gtk_widget_get_mapped(back))
            gtk_widget_grab_focus(back);
    } else if (closing) {
        give_focus_back_soon(window);
    }
}

// After the closing menu's item has run (GTK closes the menu first): the
// focus goes back unless another menu opened or the item moved it.
gboolean give_focus_back(gpointer data) {
    auto *ref = static_cast<GWeakRef *>(data);
    // The idle callback may run after the window is gone; a live one is held by this reference
    // until the return.
    g_autoptr(GtkWidget) window = static_cast<GtkWidget *>(g_weak_ref_get(ref));
    g_weak_ref_clear(ref);
    delete ref;
    if (!window)
        return G_SOURCE_REMOVE;
    zox_process::ffi_guard::contain([&] {
        Widget *bar = bar_of(window);
        GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(window));
        if (menu_open(bar) || (focus && !in_bar(focus, bar)))
            return;
        GtkWidget *back = menubar_working_focus(window);
        if (back && !in_bar(back, bar) && gtk_widget_get_mapped(back)) {
            // Ends the settling period, so a later focus on the bar is not taken for the tail of
            // this close.
            if (FocusKeeper *keeper = keeper_of(window))
                keeper->closed_at = 0;
            gtk_widget_grab_focus(back);
        }
    });
    return G_SOURCE_REMOVE;
}

void give_focus_back_soon(Widget *window) {
    // The weak reference is on the heap because it must outlast this call; give_focus_back clears
    // and deletes it.
    auto *ref = new GWeakRef;
    g_weak_ref_init(ref, window);
    g_idle_add(give_focus_back, ref);
}

// Both steps are needed: the idle callback handles a focus already on the bar, and the time lets
// note_focus catch one that arrives after it.
void on_menu_closed(GtkPopover *menu, gpointer) {
    GtkRoot *root = gtk_widget_get_root(GTK_WIDGET(menu));
    if (!root)
        return;
    if (FocusKeeper *keeper = keeper_of(GTK_WIDGET(root)))
        keeper->closed_at = g_get_monotonic_time();
    give_focus_back_soon(GTK_WIDGET(root));
}

void on_menu_shown(GtkWidget *menu, gpointer bar) {
    zox_process::ffi_guard::contain([&] {
        if (GtkRoot *root = gtk_widget_get_root(menu))
            if (FocusKeeper *keeper = keeper_of(GTK_WIDGET(root)))
                keeper->closed_at = 0;
        if (auto *opening =
                static_cast<std::function<void()> *>(g_object_get_data(G_OBJECT(bar), "zox-bar-opening")))
            if (*opening)
                (*opening)();
    });
}

GActionGroup *group_of(Widget *window) {
    Widget *bar = bar_of(window);
    return bar ? G_ACTION_GROUP(g_object_get_data(G_OBJECT(bar), "zox-bar-group")) : nullptr;
}

GMenuModel *model_of(Widget *window) {
    Widget *bar = bar_of(window);
    return bar ? gtk_popover_menu_bar_get_menu_model(GTK_POPOVER_MENU_BAR(bar)) : nullptr;
}

std::string label_of(GMenuModel *model, int i) {
    g_autofree char *label = nullptr;
    if (g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_LABEL, "s", &label))
        return label;
    return "";
}

// Sections holding Open and Save, then Quit, give the rows Open, Save, -, Quit. An accelerator
// follows its title after a tab. A submenu gives its title only; its items are not entered.
void rows_of(GMenuModel *model, std::vector<std::string> &out) {
    int n = g_menu_model_get_n_items(model);
    for (int i = 0; i < n; ++i) {
        if (g_autoptr(GMenuModel) section = g_menu_model_get_item_link(model, i, G_MENU_LINK_SECTION)) {
            if (!out.empty())
                out.emplace_back("-");
            rows_of(section, out);
            continue;
        }
        std::string row = label_of(model, i);
        g_autofree char *accel = nullptr;
        if (g_menu_model_get_item_attribute(model, i, "accel", "s", &accel) && *accel)
            row += std::string("\t") + accel;
        out.push_back(row);
    }
}

// Depth first: the items inside a section or submenu are tried before the item's own title, and
// the first action found wins. An empty string stands for no match or for a match without an
// action.
std::string find_action(GMenuModel *model, const std::string &title) {
    int n = g_menu_model_get_n_items(model);
    for (int i = 0; i < n; ++i) {
        for (const char *link : {G_MENU_LINK_SECTION, G_MENU_LINK_SUBMENU})
            if (g_autoptr(GMenuModel) inner = g_menu_model_get_item_link(model, i, link))
                if (std::string found = find_action(inner, title); !found.empty())
                    return found;
        if (label_of(model, i) != title)
            continue;
        g_autofree char *action = nullptr;
        // Cuts the four characters of the group prefix: bar.save becomes save, the name the group
        // knows.
        if (g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_ACTION, "s", &action))
            return std::string(action).substr(4);
        return "";
    }
    return "";
}

} // namespace

Widget *menubar_new(const std::vector<BarEntry> &entries, std::vector<BarAction> actions) {
    g_autoptr(GMenu) model = g_menu_new();
    // Only submenus can stand in the bar itself; other entries at the top level get no place in
    // it.
    for (const BarEntry &e : entries) {
        if (e.kind != BarEntry::Kind::Submenu)
            continue;
        g_autoptr(GMenu) sub = g_menu_new();
        fill(sub, e.children);
        g_menu_append_submenu(model, e.title.c_str(), G_MENU_MODEL(sub));
    }
    GtkWidget *bar = gtk_popover_menu_bar_new_from_model(G_MENU_MODEL(model));
    // Each bar has its own group, so an action disabled in one menu is never
    // enabled by another menu's build.
    GSimpleActionGroup *group = g_simple_action_group_new();
    for (BarAction &a : actions) {
        g_autoptr(GSimpleAction) action =
            a.checked
                ? g_simple_action_new_stateful(a.name.c_str(), nullptr, g_variant_new_boolean(*a.checked))
                : g_simple_action_new(a.name.c_str(), nullptr);
        g_simple_action_set_enabled(action, a.enabled);
        auto *fire = new Fire{std::move(a.fire)};
        g_signal_connect_data(
            action, "activate", G_CALLBACK(on_activate), fire,
            [](gpointer p, GClosure *) { delete static_cast<Fire *>(p); }, GConnectFlags(0));
        g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(action));
    }
    g_object_set_data_full(G_OBJECT(bar), "zox-bar-group", group, g_object_unref);
    GtkEventController *pointer = gtk_event_controller_motion_new();
    gtk_widget_add_controller(bar, pointer);
    // The bar owns the controller; note_focus uses this pointer to ask whether the mouse is over
    // the bar.
    g_object_set_data(G_OBJECT(bar), "zox-bar-pointer", pointer);
    each_menu(bar, [&](GtkWidget *menu) {
        g_signal_connect(menu, "closed", G_CALLBACK(on_menu_closed), nullptr);
        g_signal_connect(menu, "show", G_CALLBACK(on_menu_shown), bar);
        // A screen reader names the open menu by its title in the bar; GTK gives it none.
        GtkWidget *item = gtk_widget_get_parent(menu);
        for (GtkWidget *c = gtk_widget_get_first_child(item); c; c = gtk_widget_get_next_sibling(c))
            if (GTK_IS_LABEL(c))
                set_accessible_label(menu, gtk_label_get_text(GTK_LABEL(c)));
    });
    auto *accels = new std::vector<std::pair<std::string, std::string>>;
    collect_accels(entries, *accels);
    g_object_set_data_full(G_OBJECT(bar), "zox-bar-accels", accels, [](gpointer p) {
        delete static_cast<std::vector<std::pair<std::string, std::string>> *>(p);
    });
    return bar;
}

void menubar_set_opening(Widget *bar, std::function<void()> opening) {
    g_return_if_fail(GTK_IS_POPOVER_MENU_BAR(bar));
    g_object_set_data_full(G_OBJECT(bar), "zox-bar-opening", new std::function<void()>(std::move(opening)),
                           [](gpointer p) { delete static_cast<std::function<void()> *>(p); });
}

// Answers with the widget the user was working in: the current focus, or the remembered one while
// the focus sits in the bar. The pointer is borrowed, and null when the window has no focus.
Widget *menubar_working_focus(Widget *window) {
    g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
    GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(window));
    Widget *bar = bar_of(window);
    if (!in_bar(focus, bar))
        return focus;
    FocusKeeper *keeper = keeper_of(window);
    g_autoptr(GtkWidget) last = keeper ? static_cast<GtkWidget *>(g_weak_ref_get(&keeper->last)) : nullptr;
    if (!last)
        return focus;
    // Only a widget still in this window (the weak reference keeps none alive).
    return gtk_widget_get_root(last) == GTK_ROOT(window) ? last : focus;
}

// Can be called again with another bar: the group and the bar pointer are replaced, the old
// shortcut controllers removed and the focus keeper kept. It does not place the bar in the window;
// that is left to the caller.
void menubar_attach(Widget *window, Widget *bar) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    g_return_if_fail(GTK_IS_POPOVER_MENU_BAR(bar));
    auto *group = G_ACTION_GROUP(g_object_get_data(G_OBJECT(bar), "zox-bar-group"));
    gtk_widget_insert_action_group(window, "bar", group);
    g_object_set_data(G_OBJECT(window), "zox-menubar", bar);
    // Once per window: a second pass would connect the focus handler twice and drop the remembered
    // focus.
    if (!g_object_get_data(G_OBJECT(window), "zox-bar-focus")) {
        auto *keeper = new FocusKeeper;
        g_weak_ref_init(&keeper->last, nullptr);
        g_signal_connect(window, "notify::focus-widget", G_CALLBACK(+[](GObject *w, GParamSpec *, gpointer) {
                             zox_process::ffi_guard::contain([&] { note_focus(GTK_WIDGET(w)); });
                         }),
                         nullptr);
        g_object_set_data_full(G_OBJECT(window), "zox-bar-focus", keeper, [](gpointer p) {
            auto *k = static_cast<FocusKeeper *>(p);
            g_weak_ref_clear(&k->last);
            delete k;
        });
    }
    // The signal reports only later changes, so the present focus is recorded here.
    note_focus(window);
    for (const char *slot : {"zox-bar-keys", "zox-bar-escape"})
        if (auto *old = static_cast<GtkEventController *>(g_object_get_data(G_OBJECT(window), slot))) {
            // Otherwise the earlier bar's accelerators would stay active beside the new ones. The
            // slot is cleared too, as a bar without Escape items does not refill it and the next
            // attach would find a stale pointer.
            gtk_widget_remove_controller(window, old);
            g_object_set_data(G_OBJECT(window), slot, nullptr);
        }
    // Escape goes to the menu items that take it before the focused widget
    // can consume it (a search entry stops its search on Escape): those
    // shortcuts sit in the capture phase. Dialogs and sheets are windows of
    // their own, so their Escape never reaches this window.
    GtkEventController *keys = gtk_shortcut_controller_new();
    gtk_shortcut_controller_set_scope(GTK_SHORTCUT_CONTROLLER(keys), GTK_SHORTCUT_SCOPE_MANAGED);
    g_autoptr(GtkEventController) escape = gtk_shortcut_controller_new();
    gtk_event_controller_set_propagation_phase(escape, GTK_PHASE_CAPTURE);
    auto *accels = static_cast<std::vector<std::pair<std::string, std::string>> *>(
        g_object_get_data(G_OBJECT(bar), "zox-bar-accels"));
    bool any_escape = false;
    for (auto &[accel, action] : *accels) {
        guint key = 0;
        GdkModifierType mods{};
        gtk_accelerator_parse(accel.c_str(), &key, &mods);
        GtkShortcutTrigger *trigger = gtk_shortcut_trigger_parse_string(accel.c_str());
        // An accelerator GTK cannot parse gets no shortcut; its item can still be chosen from the
        // menu.
        if (!trigger)
            continue;
        // The modifiers are not looked at, so Shift with Escape goes to the capture phase as well.
        bool is_escape = key == GDK_KEY_Escape;
        any_escape = any_escape || is_escape;
        gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(is_escape ? escape : keys),
                                             gtk_shortcut_new(trigger, gtk_named_action_new(action.c_str())));
    }
    gtk_widget_add_controller(window, keys);
    g_object_set_data(G_OBJECT(window), "zox-bar-keys", keys);
    if (any_escape) {
        // Adding a controller hands its ownership to the window, so the pointer is stored before
        // it is stolen. Without Escape items the automatic pointer frees the unused controller.
        g_object_set_data(G_OBJECT(window), "zox-bar-escape", escape);
        gtk_widget_add_controller(window, GTK_EVENT_CONTROLLER(g_steal_pointer(&escape)));
    }
}

void menubar_set_enabled(Widget *window, const std::string &name, bool enabled) {
    if (GActionGroup *group = group_of(window))
        if (GAction *a = g_action_map_lookup_action(G_ACTION_MAP(group), name.c_str()))
            g_simple_action_set_enabled(G_SIMPLE_ACTION(a), enabled);
}

bool menubar_enabled(Widget *window, const std::string &name) {
    GActionGroup *group = group_of(window);
    return group && g_action_group_has_action(group, name.c_str()) &&
           g_action_group_get_action_enabled(group, name.c_str());
}

bool menubar_activate(Widget *window, const std::string &name) {
    // A disabled action would ignore the activation, so the check keeps true for calls that reach
    // the action. An unknown name counts as disabled.
    if (!menubar_enabled(window, name))
        return false;
    g_action_group_activate_action(group_of(window), name.c_str(), nullptr);
    return true;
}

std::vector<std::string> menubar_titles(Widget *window) {
    std::vector<std::string> out;
    if (GMenuModel *model = model_of(window))
        for (int i = 0; i < g_menu_model_get_n_items(model); ++i)
            out.push_back(label_of(model, i));
    return out;
}

std::string menubar_action_for(Widget *window, const std::string &title) {
    GMenuModel *model = model_of(window);
    return model ? find_action(model, title) : "";
}

std::vector<std::string> menubar_rows(Widget *window, std::size_t menu) {
    std::vector<std::string> out;
    GMenuModel *model = model_of(window);
    // The index counts the menus in the bar from 0; one past the end gives an empty list, as does
    // a window without a bar.
    if (!model || int(menu) >= g_menu_model_get_n_items(model))
        return out;
    if (g_autoptr(GMenuModel) sub = g_menu_model_get_item_link(model, int(menu), G_MENU_LINK_SUBMENU))
        rows_of(sub, out);
    return out;
}

} // namespace platform::appkit
