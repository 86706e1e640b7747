/*
 * Edits the engine's page menu just before it is shown and routes clicks on added items back to
 * the application. attach_context_menu hangs a MenuState on the view; the signal handler finds it
 * again by key and lets fill_context_menu change the menu in place. The choose callback decides
 * first, then the replaced stock items go, the chosen entries go in on top, and last the link item
 * gets its tab label and its background twin. Each added item carries a heap record that its
 * action's closure frees.
 */
#include "platform/webkit/context_menu.h"

#include <webkit/webkit.h>

#include <memory>

namespace platform::webkit {

namespace {

struct MenuState {
    ContextMenuOptions options;
    ContextMenuCallbacks callbacks;
};

MenuState *state_of(WebKitWebView *view) {
    return static_cast<MenuState *>(g_object_get_data(G_OBJECT(view), "zox-context-menu"));
}

// Gives the first position with this stock action, or nothing when none matches. The position
// holds only until the next insert or removal.
std::optional<guint> find_stock(WebKitContextMenu *menu, WebKitContextMenuAction action) {
    const guint n = webkit_context_menu_get_n_items(menu);
    for (guint i = 0; i < n; ++i)
        if (webkit_context_menu_item_get_stock_action(webkit_context_menu_get_item_at_position(menu, i)) ==
            action)
            return i;
    return std::nullopt;
}

void remove_stock(WebKitContextMenu *menu, WebKitContextMenuAction action) {
    // Searches afresh each round because a removal shifts the later positions; the loop ends once
    // no such item is left, so duplicates go too.
    while (auto at = find_stock(menu, action))
        webkit_context_menu_remove(menu, webkit_context_menu_get_item_at_position(menu, *at));
}

// One activation of one entry, for the hit the menu opened on.
struct Chosen {
    // Expires when the menu drops its object data, the token's lasting owner; on_entry tests it
    // before it reads the state.
    std::weak_ptr<int> alive;
    MenuState *state;
    std::size_t entry;
    MenuHit hit;
};

void on_entry(GSimpleAction *, GVariant *, gpointer data) {
    auto *c = static_cast<Chosen *>(data);
    if (c->alive.expired() || !c->state->callbacks.chosen)
        return;
    c->state->callbacks.chosen(c->entry, c->hit);
}

gboolean on_context_menu(WebKitWebView *view, WebKitContextMenu *menu, WebKitHitTestResult *hit, gpointer) {
    fill_context_menu(view, menu, hit);
    return FALSE; // the engine shows the menu
}

struct OpenBackground {
    MenuState *state;
    GAction *open_link; // the engine's own item's action, activated after the flag is set
};

void on_open_background(GSimpleAction *, GVariant *, gpointer data) {
    auto *o = static_cast<OpenBackground *>(data);
    // The callback goes first, as it marks the next new tab and the activation is what asks for
    // that tab.
    if (o->state->callbacks.open_background)
        o->state->callbacks.open_background();
    if (o->open_link)
        g_action_activate(o->open_link, nullptr);
}

} // namespace

void attach_context_menu(WebKitWebView *view, ContextMenuOptions options, ContextMenuCallbacks callbacks) {
    g_return_if_fail(WEBKIT_IS_WEB_VIEW(view));
    auto *s = new MenuState{std::move(options), std::move(callbacks)};
    g_object_set_data_full(G_OBJECT(view), "zox-context-menu", s,
                           [](gpointer p) { delete static_cast<MenuState *>(p); });
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

bool fill_context_menu(WebKitWebView *view, WebKitContextMenu *menu, WebKitHitTestResult *hit) {
    g_return_val_if_fail(WEBKIT_IS_WEB_VIEW(view), false);
    g_return_val_if_fail(WEBKIT_IS_CONTEXT_MENU(menu), false);
    MenuState *s = state_of(view);
    if (!s)
        return false;
    // Both flags are taken before anything is removed, so choose hears what the engine itself
    // offered.
    const bool link_item = find_stock(menu, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW).has_value();
    const bool image_item = find_stock(menu, WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW).has_value();
    if (!s->options.entries.empty() && s->callbacks.choose) {
        MenuHit h;
        const char *uri = webkit_web_view_get_uri(view);
        h.document = uri ? uri : "";
        if (hit) {
            if (webkit_hit_test_result_context_is_link(hit) && webkit_hit_test_result_get_link_uri(hit))
                h.link = webkit_hit_test_result_get_link_uri(hit);
            if (webkit_hit_test_result_context_is_image(hit) && webkit_hit_test_result_get_image_uri(hit))
                h.image = webkit_hit_test_result_get_image_uri(hit);
            h.editable = webkit_hit_test_result_context_is_editable(hit);
        }
        const MenuChoice choice = s->callbacks.choose(h, link_item, image_item);
        if (choice.replace_link)
            remove_stock(menu, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW);
        if (choice.replace_image)
            remove_stock(menu, WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW);
        if (choice.replace_download)
            remove_stock(menu, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK);
        // Each menu's actions live as long as the menu; a closed view's state is never reached.
        auto alive = std::make_shared<int>(0);
        g_object_set_data_full(G_OBJECT(menu), "zox-menu-alive", new std::shared_ptr<int>(alive),
                               [](gpointer p) { delete static_cast<std::shared_ptr<int> *>(p); });
        // Each item goes in at position 0, so walking backwards keeps the chosen order: for {2,
        // 0}, entry 0 is inserted first and entry 2 then lands above it. An index beyond the
        // entries is skipped.
        for (auto it = choice.entries.rbegin(); it != choice.entries.rend(); ++it) {
            if (*it >= s->options.entries.size())
                continue;
            const std::string name = "zox-entry-" + std::to_string(*it);
            g_autoptr(GSimpleAction) action = g_simple_action_new(name.c_str(), nullptr);
            // The hit is copied, since h is gone by the time the user clicks.
            auto *chosen = new Chosen{alive, s, *it, h};
            g_signal_connect_data(
                action, "activate", G_CALLBACK(on_entry), chosen,
                [](gpointer p, GClosure *) { delete static_cast<Chosen *>(p); }, GConnectFlags(0));
            WebKitContextMenuItem *item = webkit_context_menu_item_new_from_gaction(
                G_ACTION(action), s->options.entries[*it].title.c_str(), nullptr);
            webkit_context_menu_insert(menu, item, 0);
        }
    }
    // Looked up after the steps above, so a link item that choose had replaced gets no tab items.
    // The position also counts the entries on top: with one inserted, a link item once at 0 is at
    // 1, the relabelled one returns to 1 and the background one goes to 2.
    if (s->options.tab_labels)
        if (auto at = find_stock(menu, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW)) {
            WebKitContextMenuItem *stock = webkit_context_menu_get_item_at_position(menu, *at);
            GAction *open_link = webkit_context_menu_item_get_gaction(stock);
            webkit_context_menu_remove(menu, stock);
            WebKitContextMenuItem *renamed = webkit_context_menu_item_new_from_stock_action_with_label(
                WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, s->options.tab_labels->first.c_str());
            webkit_context_menu_insert(menu, renamed, static_cast<gint>(*at));
            GAction *renamed_action = webkit_context_menu_item_get_gaction(renamed);
            (void)open_link;
            g_autoptr(GSimpleAction) background = g_simple_action_new("zox-open-background", nullptr);
            // Holds its own reference on the action, which the destroy notify below gives back;
            // with no action a click only runs the callback.
            auto *o =
                new OpenBackground{s, renamed_action ? G_ACTION(g_object_ref(renamed_action)) : nullptr};
            g_signal_connect_data(
                background, "activate", G_CALLBACK(on_open_background), o,
                [](gpointer p, GClosure *) {
                    auto *ob = static_cast<OpenBackground *>(p);
                    if (ob->open_link)
                        g_object_unref(ob->open_link);
                    delete ob;
                },
                GConnectFlags(0));
            WebKitContextMenuItem *item = webkit_context_menu_item_new_from_gaction(
                G_ACTION(background), s->options.tab_labels->second.c_str(), nullptr);
            webkit_context_menu_insert(menu, item, static_cast<gint>(*at) + 1);
        }
    return true;
}

} // namespace platform::webkit
