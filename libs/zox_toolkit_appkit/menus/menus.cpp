/*
 * Keeps context menus in the per-view tables and shows them on a secondary click. A view gets
 * either fixed items, shared with the flipped views below it, or a builder that makes items for
 * the clicked point. The click handlers hold only the widget and look the menu up when the click
 * comes, so a table change takes effect without touching them. A chosen entry comes back as a
 * MenuAction event sent to the application node. The role functions work on the menu model alone.
 */
#include "zox_toolkit_appkit/menus/menus.h"

#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/flipped.h"

namespace zox_toolkit_appkit::menus {
namespace pa = platform::appkit;
using zox_spec::MenuItem;

namespace {

Key key(pa::Widget *w) {
    return key_of(view_of(w));
}

// Collects the view itself and then its descendants, going down only through flipped views; any
// other widget is added but not entered.
void carriers_below(pa::Widget *view, std::vector<pa::Widget *> &out) {
    out.push_back(view);
    if (pa::is_flipped(view))
        for (std::size_t i = 0, n = pa::flipped_child_count(view); i < n; ++i)
            carriers_below(pa::flipped_child_at(view, i), out);
}

void show_for_click(pa::Widget *view, double x, double y) {
    auto items = menu_for_click(view, {x, y});
    if (!items.empty())
        pop_menu(view, items, zox_geometry::Point{x, y});
}

} // namespace

// Submenus are converted recursively, so the result mirrors the nesting of the model.
std::vector<pa::MenuEntry> entries(const std::vector<MenuItem> &items) {
    std::vector<pa::MenuEntry> out;
    for (const MenuItem &item : items) {
        pa::MenuEntry e;
        e.title = item.title;
        e.action = item.action;
        e.enabled = item.enabled;
        switch (item.kind) {
        case MenuItem::Kind::Action:
            e.kind = pa::MenuEntry::Kind::Action;
            break;
        case MenuItem::Kind::Submenu:
            e.kind = pa::MenuEntry::Kind::Submenu;
            e.children = entries(item.children);
            break;
        case MenuItem::Kind::Separator:
            e.kind = pa::MenuEntry::Kind::Separator;
            break;
        }
        out.push_back(std::move(e));
    }
    return out;
}

void pop_menu(pa::Widget *anchor, const std::vector<MenuItem> &items, std::optional<zox_geometry::Point> at) {
    if (items.empty())
        return;
    std::optional<std::pair<double, double>> point;
    if (at)
        point = std::pair{at->x, at->y};
    pa::popup_menu(
        anchor, entries(items),
        [](std::uint64_t action) {
            emit(zox_spec::NodeId::application(), zox_spec::Event::MenuAction{action});
        },
        point);
}

void set_context_menu(pa::Widget *view, const std::vector<MenuItem> &items) {
    // The comparison is by shared object, not by items: a carrier that has since been given
    // another menu keeps it.
    ViewTables &t = tables();
    // Whatever menu the view carries goes from every view it was put on, so no
    // subview keeps items whose action ids are gone.
    if (auto old = t.fixed_menus.get(key(view)); old && *old)
        for (Key carrier : (*old)->carriers)
            if (auto held = t.fixed_menus.get(carrier); held && *held == *old)
                t.fixed_menus.remove(carrier);
    if (items.empty())
        return;
    auto menu = std::make_shared<FixedMenu>();
    menu->items = items;
    std::vector<pa::Widget *> views;
    carriers_below(view, views);
    for (pa::Widget *w : views) {
        // Each carrier's key is recorded in the shared menu, which is how a later call on any one
        // of them finds the others to clear.
        menu->carriers.push_back(key(w));
        t.fixed_menus.insert(key(w), menu);
        pa::on_secondary_click(w, [w](double x, double y) { show_for_click(w, x, y); });
    }
}

std::optional<std::vector<MenuItem>> fixed_menu(pa::Widget *view) {
    if (auto menu = tables().fixed_menus.get(key(view)); menu && *menu)
        return (*menu)->items;
    return std::nullopt;
}

// An empty builder removes the current one. The previous builder is handed back, or an empty one
// if there was none, so a caller can restore it.
zox_spec::MenuBuilder set_context_menu_fn(pa::Widget *view, zox_spec::MenuBuilder builder) {
    Key k = key(view);
    std::optional<zox_spec::MenuBuilder> old;
    if (builder) {
        old = tables().ctx_menu_fns.insert(k, std::move(builder));
        pa::on_secondary_click(view, [view](double x, double y) { show_for_click(view, x, y); });
    } else {
        old = tables().ctx_menu_fns.take(k);
    }
    return old.value_or(nullptr);
}

// The nearest builder from the view upwards wins, even over fixed items on the view itself. Fixed
// items are looked up on the clicked view only, not on its parents. When a builder is met, found
// is true even if it returns no items, which tells "nothing to show here" from "no builder".
std::vector<MenuItem> menu_for_click(pa::Widget *view, zox_geometry::Point at, bool *found) {
    for (pa::Widget *w = view; w; w = pa::parent_of(w)) {
        auto builder = tables().ctx_menu_fns.get(key(w));
        if (builder && *builder) {
            if (found)
                *found = true;
            // Our frames are the truth: the point moves by each frame origin up to the builder's view.
            zox_geometry::Point p = at;
            // A click at (5, 6) in a child whose frame starts at (10, 20) reaches its parent's
            // builder as (15, 26). The builder's own frame is not added, and a view without a
            // recorded frame adds nothing.
            for (pa::Widget *v = view; v && v != w; v = pa::parent_of(v))
                if (auto frame = tables().base_frames.get(key(v))) {
                    p.x += frame->x;
                    p.y += frame->y;
                }
            return (**builder)(p);
        }
    }
    if (found)
        *found = false;
    return fixed_menu(view).value_or(std::vector<MenuItem>{});
}

// A role counts only on action items; for a submenu just its children are searched, at any depth.
bool model_has_role(const MenuItem &item, std::uint8_t role) {
    switch (item.kind) {
    case MenuItem::Kind::Action:
        return item.role == role;
    case MenuItem::Kind::Submenu:
        for (const MenuItem &child : item.children)
            if (model_has_role(child, role))
                return true;
        return false;
    case MenuItem::Kind::Separator:
        return false;
    }
    return false;
}

namespace {

// Rebuilds the list without the role's items; the first one found goes to `taken`.
std::vector<MenuItem> without_role(std::vector<MenuItem> items, std::uint8_t role,
                                   std::optional<MenuItem> &taken) {
    std::vector<MenuItem> kept;
    for (MenuItem &item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Action:
            if (item.role == role) {
                // The same taken is passed through the recursion, so it holds the first match in
                // depth-first order. Later matches are dropped from the menu all the same.
                if (!taken)
                    taken = std::move(item);
                continue;
            }
            kept.push_back(std::move(item));
            break;
        case MenuItem::Kind::Submenu: {
            item.children = without_role(std::move(item.children), role, taken);
            // A submenu left without children goes too, so no entry opens an empty menu.
            if (!item.children.empty())
                kept.push_back(std::move(item));
            break;
        }
        case MenuItem::Kind::Separator:
            // A separator stays only after a kept item that is no separator. Removing B from "A,
            // separator, B, separator, C" gives "A, separator, C", and a leading separator
            // disappears.
            if (!kept.empty() && kept.back().kind != MenuItem::Kind::Separator)
                kept.push_back(std::move(item));
            break;
        }
    }
    // Whether a separator is the last entry is known only after the loop, so a trailing one is cut
    // here.
    while (!kept.empty() && kept.back().kind == MenuItem::Kind::Separator)
        kept.pop_back();
    return kept;
}

} // namespace

std::optional<MenuItem> extract_app_role(std::vector<MenuItem> &items, std::uint8_t role) {
    std::optional<MenuItem> taken;
    // The list is rebuilt even when no item has the role, so surplus separators and empty submenus
    // vanish in that case as well.
    items = without_role(std::move(items), role, taken);
    return taken;
}

} // namespace zox_toolkit_appkit::menus
