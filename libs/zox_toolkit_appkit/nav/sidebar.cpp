/*
 * Keeps a model for each sidebar view in a thread-local table and turns it into rows, cells and
 * events. Item data is indexed by item, while the widget speaks in rows that also count section
 * headers, so calls from the widget pass through a row-to-item lookup and patches go the other
 * way. Patches change the model first and then refresh the affected rows, because cells are built
 * from the model on demand. User actions leave as events carrying item indexes; a drop changes
 * nothing in the model here.
 */
#include "zox_toolkit_appkit/nav/sidebar.h"

#include "zox_toolkit_appkit/images/native_image.h"
#include "zox_toolkit_appkit/menus/menus.h"
#include "zox_toolkit_appkit/nav/host.h"
#include "zox_toolkit_appkit/nav/nav_rules.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/container.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/accessible.h"

#include "zox_spec/services/resource/lookup.h"
#include "zox_spec/symbol/symbol.h"

#include <filesystem>
#include <memory>
#include <unordered_map>

namespace zox_toolkit_appkit::nav {
namespace pa = platform::appkit;

namespace {

// The icons, accessories and fills run parallel to the item titles; progress and busy refer to
// items by index, and rows is derived from the titles and sections. Replace them together through
// set_items, or the indexes stop matching.
struct Menu {
    zox_spec::NodeId node;
    zox_spec::NavMenuProps items;
    std::vector<Row> rows;
    std::vector<std::optional<pa::SidebarImage>> icons;
    std::vector<std::optional<pa::SidebarImage>> accessories;
    std::vector<double> fills;
    std::vector<zox_spec::NavProgress> progress;
    std::vector<std::size_t> busy;
};

SideTable<std::shared_ptr<Menu>> &menus() {
    thread_local SideTable<std::shared_ptr<Menu>> t = SideTable<std::shared_ptr<Menu>>::build();
    return t;
}
// Null for a null widget as well as for a view that is not in the table, so callers need one
// check.
std::shared_ptr<Menu> menu_of(pa::Widget *w) {
    return w ? menus().get(key_of(view_of(w))).value_or(nullptr) : nullptr;
}

// An absent tint leaves the image's own tint field as it was; an absent image stays absent.
std::optional<pa::SidebarImage> tinted(std::optional<pa::SidebarImage> image,
                                       const std::optional<zox_spec::Ink> &tint) {
    if (image && tint)
        image->tint = views::rgba(tint->resolved());
    return image;
}

// Resolves the images and fill factors of new items and rebuilds the rows.
void set_items(Menu &m, zox_spec::NavMenuProps items) {
    m.items = std::move(items);
    std::size_t n = m.items.titles.size();
    m.icons.assign(n, std::nullopt);
    m.accessories.assign(n, std::nullopt);
    m.fills.assign(n, 1.0);
    for (std::size_t i = 0; i < n; ++i) {
        // The optional lists may be shorter than the titles; entry treats the missing tail as
        // absent, so such an item keeps no icon and a fill of 1.0.
        if (std::optional<std::string> name = entry(m.items.icons, i)) {
            m.icons[i] = tinted(resolve_icon(*name), entry(m.items.icon_tints, i));
            m.fills[i] = icon_fill(*name, m.icons[i]);
        }
        if (std::optional<std::string> name = entry(m.items.accessories, i))
            m.accessories[i] = tinted(resolve_icon(*name), entry(m.items.accessory_tints, i));
    }
    // Progress and busy name items by index, and an index may mean a different item in the new
    // list, so neither is carried over. They stay empty until their own patches arrive.
    m.progress.clear();
    m.busy.clear();
    m.rows = rebuild_rows(m.items.titles, m.items.sections);
}

bool is_busy(const Menu &m, std::size_t item) {
    return std::find(m.busy.begin(), m.busy.end(), item) != m.busy.end();
}

pa::SidebarCell cell_of(pa::Widget *view, const Menu &m, std::size_t row) {
    pa::SidebarCell c;
    // Set before the early returns, so blank and header cells carry it too. A title of 13 points
    // gives 11, and one of 10 gives 9 because of the floor.
    c.badge_points = badge_point_size(pa::sidebar_title_points(view));
    // A row past the end, which a list that has just shrunk could ask for, gets a blank cell
    // rather than an out-of-range read.
    if (row >= m.rows.size())
        return c;
    const Row &r = m.rows[row];
    c.title = r.label;
    if (!r.item) {
        c.header = true;
        return c;
    }
    std::size_t k = *r.item;
    c.icon = k < m.icons.size() ? m.icons[k] : std::nullopt;
    c.badge = entry(m.items.badges, k);
    c.accessory = k < m.accessories.size() ? m.accessories[k] : std::nullopt;
    c.busy = is_busy(m, k);
    if (std::optional<zox_spec::NavProgress> p = progress_of(m.progress, k))
        c.ring =
            pa::SidebarRing{ring_stroke_end(*p), p->state == zox_spec::NavProgress::State::Indeterminate};
    return c;
}

// An item that is absent or has no row reaches the widget as an absent row, not as row 0.
void select_item(pa::Widget *view, const Menu &m, std::optional<std::size_t> item) {
    std::optional<std::size_t> row = item ? row_of_item(m.rows, *item) : std::nullopt;
    pa::sidebar_select(view, row);
}

} // namespace

// The order decides which source wins when a name matches several: built-in symbol, absolute path,
// packaged vector, then packaged raster file.
std::optional<pa::SidebarImage> resolve_icon(const std::string &name) {
    if (name.empty())
        return std::nullopt;
    if (std::optional<zox_spec::Symbol> s = zox_spec::symbol_from_image_name(name))
        return pa::SidebarImage{images::symbol_icon_name(*s), {}, std::nullopt};
    if (std::filesystem::path(name).is_absolute()) {
        // With an error code the file check reports a failure as false instead of throwing. An
        // absolute path without a regular file ends here and is not tried as a resource name.
        std::error_code ec;
        if (std::filesystem::is_regular_file(name, ec))
            return pa::SidebarImage{{}, name, std::nullopt};
        return std::nullopt;
    }
    if (zox_spec::resource::resolve_vector_svg(name))
        return pa::SidebarImage{images::vector_icon_name(name), {}, std::nullopt};
    if (std::optional<std::filesystem::path> file = zox_spec::resource::resolve_image_file(name))
        return pa::SidebarImage{{}, file->string(), std::nullopt};
    return std::nullopt;
}

double icon_fill(const std::string &name, const std::optional<pa::SidebarImage> &image) {
    // Returned before the cache is touched, so a name that resolves to nothing now can still be
    // measured once it resolves.
    if (!image)
        return 1.0;
    thread_local std::unordered_map<std::string, double> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    // Stays 1.0 if the pixels cannot be had, and that value is cached as well, so the name is not
    // tried again on this thread.
    double factor = 1.0;
    if (std::optional<pa::IconPixels> px = pa::icon_pixels(*image))
        factor = fill_factor(px->bytes, 64, 64, px->stride, px->width, px->height);
    cache.emplace(name, factor);
    return factor;
}

// The model is filled and entered in the table before the handlers and rows are set, because a
// cell request finds its data through that table. The handlers capture the bare view and not the
// model, so they don't extend the model's life.
pa::Widget *realize_menu(zox_spec::NodeId node, const zox_spec::NavMenuProps &props) {
    auto m = std::make_shared<Menu>();
    m->node = node;
    set_items(*m, props);
    pa::Widget *view = pa::sidebar_new({});
    menus().insert(key_of(view_of(view)), m);
    // Every handler finds its menu again by the view and does nothing once it is gone.
    pa::SidebarHandlers h;
    h.cell = [view](std::size_t row) {
        std::shared_ptr<Menu> menu = menu_of(view);
        return menu ? cell_of(view, *menu, row) : pa::SidebarCell{};
    };
    h.selected = [view](std::size_t row) {
        std::shared_ptr<Menu> menu = menu_of(view);
        if (!menu)
            return;
        // With rows of header, A, B, row 2 gives item 1; row 0 is the header, gives nothing and
        // emits nothing.
        if (std::optional<std::size_t> item = item_of_row(menu->rows, long(row)))
            emit(menu->node, zox_spec::Event::Select{std::int64_t(*item)});
    };
    h.activated = [view](std::size_t row) {
        std::shared_ptr<Menu> menu = menu_of(view);
        if (!menu)
            return;
        if (std::optional<std::size_t> item = item_of_row(menu->rows, long(row)))
            emit(menu->node, zox_spec::Event::Activate{std::uint64_t(*item)});
    };
    h.menu = [view](std::size_t row, pa::Widget *cell, double x, double y) {
        std::shared_ptr<Menu> menu = menu_of(view);
        if (!menu)
            return;
        std::optional<std::size_t> item = item_of_row(menu->rows, long(row));
        // Headers, items past the end of the menu list and items with an empty menu open nothing.
        if (!item || *item >= menu->items.menus.size() || menu->items.menus[*item].empty())
            return;
        // A copy, so an items patch that replaces the model's menus does not touch the list handed
        // over.
        std::vector<zox_spec::MenuItem> items = menu->items.menus[*item];
        menus::pop_menu(cell, items, zox_geometry::Point{x, y});
    };
    h.can_drag = [view](std::size_t row) { return can_drag(view, row); };
    // The widget's own drops name a gap between rows, hence onto is false.
    h.drop = [view](std::size_t dragged, std::size_t gap) { return drop_rows(view, dragged, gap, false); };
    pa::sidebar_set_handlers(view, std::move(h));
    pa::sidebar_set_rows(view, m->rows.size());
    // Comes after the row count is set, as the selection refers to a row.
    if (props.selected)
        select_item(view, *m, props.selected);
    return view;
}

bool is_menu(pa::Widget *w) {
    return menu_of(w) != nullptr;
}

// A patch of another type or a view without a model is ignored. The branches handle new items,
// progress, busy items and selection, one change per patch.
void update_menu(pa::Widget *view, const std::any &patch) {
    const auto *p = std::any_cast<zox_spec::NavMenuPatch>(&patch);
    std::shared_ptr<Menu> m = menu_of(view);
    if (!p || !m)
        return;
    if (const auto *items = std::get_if<zox_spec::NavMenuPatch::Items>(&p->change)) {
        bool regroup = m->items.regroup; // read from the props only
        set_items(*m, items->items);
        m->items.regroup = regroup;
        // Row-by-row refresh needs a list of changed items and an unchanged row count. If four
        // rows become five, the rows are set afresh and the selection is applied again from the
        // new items.
        if (items->changed && pa::sidebar_row_count(view) == m->rows.size()) {
            // Only the listed items' rows are redrawn; the selection stays.
            for (std::size_t item : *items->changed)
                if (std::optional<std::size_t> row = row_of_item(m->rows, item))
                    pa::sidebar_refresh_row(view, *row);
        } else {
            pa::sidebar_set_rows(view, m->rows.size());
            select_item(view, *m, items->items.selected);
        }
        adopt_menu_for_tabs(view);
    } else if (const auto *progress = std::get_if<zox_spec::NavMenuPatch::Progress>(&p->change)) {
        // The old entries are moved out first, so both states are at hand and just the rows whose
        // ring differs are redrawn. An item going from 0.5 to 0.6 is refreshed; one still at 0.5
        // is not.
        std::vector<zox_spec::NavProgress> old = std::move(m->progress);
        m->progress = progress->entries;
        for (std::size_t row = 0; row < m->rows.size(); ++row) {
            std::optional<std::size_t> item = m->rows[row].item;
            if (item && !same_progress(progress_of(old, *item), progress_of(m->progress, *item)))
                pa::sidebar_refresh_row(view, row);
        }
    } else if (const auto *busy = std::get_if<zox_spec::NavMenuPatch::Busy>(&p->change)) {
        std::vector<std::size_t> old = std::move(m->busy);
        m->busy = busy->items;
        for (std::size_t row = 0; row < m->rows.size(); ++row) {
            std::optional<std::size_t> item = m->rows[row].item;
            if (!item)
                continue;
            // Compares membership before and after: with busy items 1 and 2 becoming 2 and 3, the
            // rows of 1 and 3 are refreshed and that of 2 is left alone.
            bool was = std::find(old.begin(), old.end(), *item) != old.end();
            if (was != is_busy(*m, *item))
                pa::sidebar_refresh_row(view, row);
        }
    } else if (const auto *select = std::get_if<zox_spec::NavMenuPatch::Select>(&p->change)) {
        select_item(view, *m, select->item);
    }
}

bool can_drag(pa::Widget *view, std::size_t row) {
    std::shared_ptr<Menu> m = menu_of(view);
    if (!m)
        return false;
    // A header gives no item, and an item past the end of the movable list counts as not movable.
    std::optional<std::size_t> item = item_of_row(m->rows, long(row));
    return item && flag(m->items.movable, *item);
}

// Takes row numbers, lets evaluate_drop decide, and reports the outcome in item indexes. The
// model's order stays as it is; a new order shows once an items patch brings it.
bool drop_rows(pa::Widget *view, std::size_t dragged_row, std::size_t gap, bool onto) {
    std::shared_ptr<Menu> m = menu_of(view);
    if (!m)
        return false;
    Drop d = evaluate_drop(m->rows, m->items.movable, m->items.regroup_only, m->items.regroup, dragged_row,
                           gap, onto);
    switch (d.kind) {
    case Drop::Kind::Refused:
        return false;
    case Drop::Kind::NoChange:
        // Putting a row back where it was counts as accepted, though no event goes out.
        return true;
    case Drop::Kind::Reorder:
        emit(m->node, zox_spec::Event::NavDrop{d.dragged, d.target});
        return true;
    case Drop::Kind::Regroup:
        // An absent following item tells the receiver that the dragged item goes to the end.
        emit(m->node,
             zox_spec::Event::NavMove{d.following ? std::optional<std::uint64_t>(*d.following) : std::nullopt,
                                      d.dragged, d.section_first});
        return true;
    }
    return false;
}

// Counts titles, not rows, so headers add no height: five items with no proposed height give 5 *
// 32 + 12 = 172. A view without a model is measured as having no items.
zox_geometry::Size measure_menu(pa::Widget *view, zox_spec::Proposal proposal) {
    std::shared_ptr<Menu> m = menu_of(view);
    return menu_natural_size(m ? m->items.titles.size() : 0, proposal.width, proposal.height);
}

// The titles are copied, so the result stays valid when the menu is patched later.
std::optional<MenuRows> menu_rows_below(pa::Widget *view) {
    if (!view)
        return std::nullopt;
    if (std::shared_ptr<Menu> m = menu_of(view))
        return MenuRows{m->items.titles, m->node};
    for (pa::Widget *c : pa::children_of(view))
        if (std::optional<MenuRows> found = menu_rows_below(c))
            return found;
    return std::nullopt;
}

} // namespace zox_toolkit_appkit::nav
