/*
 * Builds the widget tree of a navigation host and keeps it in step with the patches it receives.
 * Each host has one Nav record in a thread-local table keyed by its view, and the entry points
 * look the record up there and do nothing useful for a widget without one. realize_host registers
 * the record, host_insert and host_remove route children into panes, pages or tabs, and
 * update_host changes which of them shows. User actions travel the other way, as Back and Select
 * events sent to a node. Pages must be inserted before the Push patch that shows them, and a Pop
 * patch expects the leaving page to be still in the list.
 */
#include "zox_toolkit_appkit/nav/host.h"

#include "zox_toolkit_appkit/nav/nav_rules.h"
#include "zox_toolkit_appkit/nav/pages.h"
#include "zox_toolkit_appkit/nav/sidebar.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "zox_process/log/log.h"

#include "platform/appkit/fill.h"
#include "platform/appkit/main_queue.h"
#include "platform/appkit/panes.h"
#include "platform/appkit/window.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zox_toolkit_appkit::nav {
namespace pa = platform::appkit;
using zox_spec::props::Pane;

namespace {

constexpr int kSidebarMin = 160, kSidebarMax = 400, kFirstDivider = 240;

// `titles` is a stack whose first entry is the host's own title. Push adds one, and Pop stops at
// the last remaining entry, so the root title stays.
struct Header {
    std::vector<std::string> titles;
    pa::Widget *bar = nullptr;
};

// The state of one host. The widget pointers are plain and hold no reference. A presentation of 1
// is stacked, 2 is tabs, and 0 is side by side.
struct Nav {
    zox_spec::NodeId node;
    std::uint8_t presentation = 0;
    std::optional<double> content_list_width;
    bool content_list_shown = true;
    // Set once the divider has been put at the requested width, so that showing the list again
    // keeps the place the user dragged it to.
    bool content_list_positioned = false;
    bool placed = false;
    std::string title;
    pa::Widget *outer = nullptr;       // sidebar | rest
    pa::Widget *inner = nullptr;       // content list | content, when there is a content list
    pa::Widget *sidebar_box = nullptr; // fills the sidebar pane
    pa::Widget *list_box = nullptr;    // fills the content-list pane
    pa::Widget *content = nullptr;     // the pages (or the tabs) and the header bar
    pa::Widget *tabs = nullptr;
    // The node that hears about tab switches, taken from the first menu adopted. Until there is
    // one, switches are not reported.
    std::optional<zox_spec::NodeId> tab_target;
    std::vector<pa::Widget *> pages;
    // Index into `pages` of the page on show. It has to be worked out again when the sidebar view
    // enters or leaves the list.
    std::size_t top = 0;
    std::optional<Header> header;
    // In the stacked presentation this view is also an entry of `pages`.
    pa::Widget *sidebar_view = nullptr;
    pa::Widget *list_child = nullptr;
};

// The records are shared pointers, so a caller that copied one can finish its work even if the
// entry is dropped meanwhile.
SideTable<std::shared_ptr<Nav>> &navs() {
    thread_local SideTable<std::shared_ptr<Nav>> t = SideTable<std::shared_ptr<Nav>>::build();
    return t;
}
// Null for a null widget as well as for one that is no host, so callers need a single test.
std::shared_ptr<Nav> nav_of(pa::Widget *w) {
    return w ? navs().get(key_of(view_of(w))).value_or(nullptr) : nullptr;
}

// Hosts in realisation order; released ones drop out when next read.
std::vector<Key> &host_order() {
    thread_local std::vector<Key> order;
    return order;
}

// The host each child was taken into, so a child released unremoved leaves it.
SideTable<Key> &child_hosts() {
    thread_local SideTable<Key> t = SideTable<Key>::build();
    return t;
}

// Raised while the backend itself picks a tab.
bool &tab_pick_suppress() {
    thread_local bool flag = false;
    return flag;
}
// Raises the flag for a scope. Scopes must not nest, since the end of an inner one lowers the flag
// for the outer one too.
struct Suppress {
    Suppress() { tab_pick_suppress() = true; }
    ~Suppress() { tab_pick_suppress() = false; }
};

void show_only_top(Nav &n) {
    for (std::size_t i = 0; i < n.pages.size(); ++i)
        pa::set_visible(n.pages[i], i == n.top);
}

bool header_showing(const Nav &n) {
    return n.header && pa::is_visible(n.header->bar);
}

void place_page(pa::Widget *page, double top) {
    pa::fill_set_top(page, top);
}

// The bar shows over two or more pages, with the last title; pages sit below it.
void sync_header(Nav &n, std::size_t pages) {
    if (!n.header)
        return;
    bool shown = pages >= 2;
    pa::set_visible(n.header->bar, shown);
    pa::header_bar_set_title(n.header->bar, n.header->titles.empty() ? "" : n.header->titles.back());
    // `pages` may be less than the list's size: a Pop passes the count without the leaving page,
    // which then keeps its place.
    for (std::size_t i = 0; i < std::min(pages, n.pages.size()); ++i)
        place_page(n.pages[i], page_frame(0, 0, shown).y);
}

void build_header(Nav &n, pa::Widget *host) {
    Header h;
    h.titles.push_back(n.title);
    // The record is looked up when the button is pressed, so the callback neither keeps it alive
    // nor holds a stale reference. The press just reports Back; the pages change when a patch says
    // so.
    h.bar = pa::header_bar_new([host] {
        if (std::shared_ptr<Nav> nav = nav_of(host))
            emit(nav->node, zox_spec::Event::Back{false});
    });
    pa::set_visible(h.bar, false);
    pa::fill_add(n.content, h.bar);
    pa::fill_set_strip(h.bar, kHeaderHeight);
    n.header = std::move(h);
}

void make_tabs(Nav &n, bool show_tabs) {
    n.tabs = pa::tabs_new(show_tabs);
    pa::fill_add(n.content, n.tabs);
    pa::Widget *tabs = n.tabs;
    pa::tabs_on_switch(tabs, [tabs](std::size_t index) {
        // Without this test a tab picked by the code below would be reported as if the user had
        // chosen it.
        if (tab_pick_suppress())
            return;
        // The host whose tabs these are reports to its adopted menu.
        for (pa::Widget *w = pa::parent_of(tabs); w; w = pa::parent_of(w))
            if (std::shared_ptr<Nav> nav = nav_of(w)) {
                if (nav->tab_target)
                    emit(*nav->tab_target, zox_spec::Event::Select{std::int64_t(index)});
                return;
            }
    });
}

void set_sidebar_collapsed(Nav &n, bool collapsed) {
    pa::set_visible(pa::paned_start(n.outer), !collapsed);
}

// Switches a live host between presentations, moving the sidebar view into or out of the pages.
// The header bar is built on the first change to stacked and is kept, hidden, afterwards.
void present(pa::Widget *host, Nav &n, std::uint8_t presentation) {
    if (presentation == n.presentation)
        return;
    bool collapsed = presentation == 1 || presentation == 2;
    set_sidebar_collapsed(n, collapsed);
    if (presentation == 1 && !n.header)
        build_header(n, host);
    if (n.header)
        pa::set_visible(n.header->bar, false);
    // Remembered as a pointer because the indices shift below. With pages [A, B] and B on top,
    // stacking sidebar S gives [S, A, B], and B moves from 1 to 2.
    pa::Widget *showing = n.top < n.pages.size() ? n.pages[n.top] : nullptr;
    if (n.sidebar_view) {
        // Erased before any insertion, so the view cannot stand in the list twice.
        std::erase(n.pages, n.sidebar_view);
        if (presentation == 1) {
            pa::fill_add(n.content, n.sidebar_view);
            n.pages.insert(n.pages.begin(), n.sidebar_view);
        } else {
            pa::fill_add(n.sidebar_box, n.sidebar_view);
            pa::fill_set_top(n.sidebar_view, 0);
        }
        // It may have been hidden as a covered page. When stacked, show_only_top decides again
        // below.
        pa::set_visible(n.sidebar_view, true);
    }
    // If the page on show was the sidebar view and it has just left the list, the last page takes
    // over.
    auto it = std::find(n.pages.begin(), n.pages.end(), showing);
    n.top =
        it != n.pages.end() ? std::size_t(it - n.pages.begin()) : (n.pages.empty() ? 0 : n.pages.size() - 1);
    n.presentation = presentation;
    show_only_top(n);
    if (presentation == 1) {
        sync_header(n, n.pages.size());
    } else {
        if (n.header)
            pa::set_visible(n.header->bar, false);
        for (pa::Widget *p : n.pages)
            place_page(p, 0);
    }
}

} // namespace

// Null props mean the defaults. The tree is host > outer paned > sidebar box and the rest, where
// the rest is the content or, with a content list, an inner paned of list and content.
pa::Widget *realize_host(zox_spec::NodeId node, const zox_spec::NavHostProps *props) {
    zox_spec::NavHostProps p = props ? *props : zox_spec::NavHostProps{};
    auto n = std::make_shared<Nav>();
    n->node = node;
    n->presentation = p.presentation;
    // Pane lengths are whole pixels within int's range.
    if (p.content_list_width)
        n->content_list_width =
            std::isfinite(*p.content_list_width) ? std::clamp(*p.content_list_width, 0.0, 1e6) : 0.0;
    n->content_list_shown = p.content_list_shown;
    n->title = p.title;
    n->sidebar_box = pa::fill_new();
    n->content = pa::fill_new();
    pa::Widget *rest = n->content;
    if (n->content_list_width) {
        n->list_box = pa::fill_new();
        double w = *n->content_list_width;
        n->inner = pa::paned_new(true, n->list_box, n->content);
        // The limits stretch to take in the requested width: 300 gives 220 to 560, 180 gives 180
        // to 560, and 700 gives 220 to 700.
        pa::paned_set_start_limits(n->inner, int(std::min(w, 220.0)), int(std::max(w, 560.0)));
        pa::set_visible(n->list_box, p.content_list_shown);
        rest = n->inner;
    }
    n->outer = pa::paned_new(true, n->sidebar_box, rest);
    pa::paned_set_start_limits(n->outer, kSidebarMin, kSidebarMax);
    pa::Widget *outer = n->outer;
    // The sidebar stays within its limits when the user drags it.
    pa::paned_on_position(outer, [outer] {
        if (pa::paned_position(outer) > kSidebarMax) {
            pa::Quiet quiet(outer);
            pa::paned_set_position(outer, kSidebarMax);
        }
    });
    set_sidebar_collapsed(*n, p.presentation == 1 || p.presentation == 2);
    pa::Widget *host = pa::fill_new();
    pa::fill_add(host, n->outer);
    // A host that starts as tabs or side by side gets no header here; present builds one if it is
    // stacked later.
    if (p.presentation == 1)
        build_header(*n, host);
    else if (p.presentation == 2)
        make_tabs(*n, !p.tab_list);
    // From here on nav_of finds the host. Children and patches depend on this entry.
    navs().insert(key_of(view_of(host)), n);
    host_order().push_back(key_of(view_of(host)));
    // Placing inside GTK's own layout would move the divider mid-frame: next turn.
    pa::fill_on_size(host, [host](int, int) {
        // The host could be released before the posted call runs, so a reference is held until
        // that call is done. Later size changes post again, and host_placed ignores them once the
        // divider is set.
        pa::hold(host);
        pa::post_main([host] {
            host_placed(host);
            pa::unhold(host);
        });
    });
    return host;
}

bool is_host(pa::Widget *w) {
    return nav_of(w) != nullptr;
}

// The child's host is recorded first, so that forget_released can find it later. A content-list
// child becomes an ordinary page when the host has no list pane.
bool host_insert(pa::Widget *host, pa::Widget *child) {
    std::shared_ptr<Nav> n = nav_of(host);
    if (!n)
        return false;
    child_hosts().insert(key_of(view_of(child)), key_of(view_of(host)));
    std::optional<Pane> pane = page_pane(child);
    if (pane == Pane::ContentList && n->list_box) {
        n->list_child = child;
        pa::fill_add(n->list_box, child);
        return true;
    }
    if (pane == Pane::Sidebar) {
        n->sidebar_view = child;
        // When stacked, a sidebar child goes on to be added as a page as well. With tabs it goes
        // into the collapsed sidebar pane.
        if (n->presentation != 1) {
            pa::fill_add(n->sidebar_box, child);
            return true;
        }
    }
    n->pages.push_back(child);
    if (n->tabs) {
        pa::tabs_append(n->tabs, child);
        // If the menu is already in place, its titles are applied again so that the new tab gets
        // its label.
        if (n->sidebar_view)
            if (std::optional<MenuRows> rows = menu_rows_below(n->sidebar_view))
                sync_tab_labels(n->tabs, rows->titles, n->top);
        return true;
    }
    pa::fill_add(n->content, child);
    // A page added while the bar shows has to start below it.
    place_page(child, header_showing(*n) ? kHeaderHeight : 0);
    return true;
}

// Drops the host's pointers to the child, which would otherwise dangle once it is released. Except
// for tabs, the view is not taken out of its container here, and `top` stays as it was.
void host_remove(pa::Widget *host, pa::Widget *child) {
    std::shared_ptr<Nav> n = nav_of(host);
    if (!n)
        return;
    if (n->tabs)
        pa::tabs_remove(n->tabs, child);
    std::erase(n->pages, child);
    if (n->sidebar_view == child)
        n->sidebar_view = nullptr;
    if (n->list_child == child)
        n->list_child = nullptr;
    child_hosts().remove(key_of(view_of(child)));
}

void forget_released(pa::Widget *child) {
    if (std::optional<Key> host = child_hosts().get(key_of(view_of(child))))
        host_remove(widget_of(zox_spec::NativeView{*host}), child);
}

// A patch of another type, or a widget that is no host, is ignored. `found` keeps the record alive
// while `n` refers to it.
void update_host(pa::Widget *host, const std::any &patch) {
    const auto *p = std::any_cast<zox_spec::NavPatch>(&patch);
    std::shared_ptr<Nav> found = nav_of(host);
    if (!p || !found)
        return;
    Nav &n = *found;
    using P = zox_spec::NavPatch;
    if (const auto *push = std::get_if<P::Push>(&p->change)) {
        // The pushed page is taken to be the last one inserted.
        n.top = n.pages.empty() ? 0 : n.pages.size() - 1;
        show_only_top(n);
        if (n.header) {
            n.header->titles.push_back(push->title);
            sync_header(n, n.pages.size());
        }
    } else if (std::holds_alternative<P::Pop>(p->change)) {
        // The leaving page still counts here. With 3 pages, the last is hidden, the second shows,
        // `top` becomes 1 and the header is synced for 2. With 2 pages, it is synced for 1 and the
        // bar goes away.
        std::size_t count = n.pages.size();
        if (count >= 1)
            pa::set_visible(n.pages[count - 1], false);
        if (count >= 2)
            pa::set_visible(n.pages[count - 2], true);
        n.top = count >= 2 ? count - 2 : 0;
        if (n.header) {
            if (n.header->titles.size() > 1)
                n.header->titles.pop_back();
            sync_header(n, count >= 1 ? count - 1 : 0);
        }
    } else if (const auto *title = std::get_if<P::SetTitle>(&p->change)) {
        if (n.header && !n.header->titles.empty()) {
            n.header->titles.back() = title->title;
            pa::header_bar_set_title(n.header->bar, title->title);
        }
    } else if (const auto *select = std::get_if<P::Select>(&p->change)) {
        n.top = select->index;
        // The notebook shows the page itself, so page visibility is left alone. The flag keeps the
        // choice from coming back as a Select event.
        if (n.tabs) {
            Suppress quiet;
            pa::tabs_select(n.tabs, select->index);
        } else {
            show_only_top(n);
        }
    } else if (const auto *reorder = std::get_if<P::Reorder>(&p->change)) {
        // An entry out of range would read past the pages and a repeated one
        // would drop a page whose view stays: only a permutation reorders.
        if (!is_permutation(reorder->order, n.pages.size())) {
            zox_process::log::warn("zox-toolkit-appkit",
                                   "navigation host: a reorder that is not a permutation of its " +
                                       std::to_string(n.pages.size()) + " pages was refused");
            return;
        }
        std::vector<pa::Widget *> pages;
        // Each entry is the old index of the page for that place: [A, B, C] with order 2, 0, 1
        // becomes [C, A, B].
        for (std::size_t i : reorder->order)
            pages.push_back(n.pages[i]);
        n.pages = std::move(pages);
        if (n.tabs) {
            Suppress quiet;
            // All tabs come out before any goes back. The extra reference keeps a page alive while
            // it has no parent, and the flag silences the switches this causes.
            for (pa::Widget *page : n.pages)
                pa::hold(page), pa::tabs_remove(n.tabs, page);
            for (pa::Widget *page : n.pages)
                pa::tabs_append(n.tabs, page), pa::unhold(page);
        }
    } else if (const auto *shown = std::get_if<P::ShowContentList>(&p->change)) {
        n.content_list_shown = shown->shown;
        if (n.list_box) {
            pa::set_visible(n.list_box, shown->shown);
            // A list that was hidden at first placement gets its width now, the first time it
            // shows.
            if (shown->shown && !n.content_list_positioned && n.content_list_width) {
                n.content_list_positioned = true;
                pa::paned_set_position(n.inner, int(std::lround(*n.content_list_width)));
            }
        }
    } else if (const auto *presentation = std::get_if<P::Presentation>(&p->change)) {
        present(host, n, presentation->presentation);
    }
}

// Works once, and just side by side. A host that begins stacked or as tabs stays unplaced until a
// size arrives after it has changed to side by side.
void host_placed(pa::Widget *host) {
    std::shared_ptr<Nav> n = nav_of(host);
    if (!n || n->placed || n->presentation != 0)
        return;
    n->placed = true;
    {
        pa::Quiet quiet(n->outer);
        pa::paned_set_position(n->outer, kFirstDivider);
    }
    // GtkPaned measures the content list's divider within its own pane: the
    // list's width, where AppKit counts from the window's edge (width + 240).
    if (n->inner && n->content_list_shown && !n->content_list_positioned && n->content_list_width) {
        n->content_list_positioned = true;
        pa::paned_set_position(n->inner, int(std::lround(*n->content_list_width)));
    }
}

bool toggle_host_sidebar(pa::Widget *host) {
    std::shared_ptr<Nav> n = nav_of(host);
    if (!n || n->presentation == 1 || n->presentation == 2)
        return false;
    pa::Widget *side = pa::paned_start(n->outer);
    // The pane's visibility is itself the state; nothing is noted in the record, and host_state
    // reads it back from the widget.
    pa::set_visible(side, !pa::is_visible(side));
    return true;
}

void sync_tab_labels(pa::Widget *tabs, const std::vector<std::string> &titles, std::size_t top) {
    std::size_t count = pa::tabs_count(tabs);
    if (count == 0)
        return;
    // Tabs beyond the titles keep the label they have: 3 titles on 5 tabs label the first 3.
    for (std::size_t i = 0; i < std::min(titles.size(), count); ++i)
        pa::tabs_set_label(tabs, i, titles[i]);
    Suppress quiet;
    if (std::optional<std::size_t> t = tab_to_select(top, count))
        pa::tabs_select(tabs, *t);
}

void adopt_menu_for_tabs(pa::Widget *menu) {
    std::optional<MenuRows> rows = is_menu(menu) ? menu_rows_below(menu) : std::nullopt;
    if (!rows)
        return;
    for (pa::Widget *w = pa::parent_of(menu); w; w = pa::parent_of(w)) {
        std::shared_ptr<Nav> n = nav_of(w);
        if (!n)
            continue;
        // The nearest host ends the search, tabs or not.
        if (n->tabs) {
            // The first menu stays the target, though a later one still relabels the tabs.
            if (!n->tab_target)
                n->tab_target = rows->node;
            sync_tab_labels(n->tabs, rows->titles, n->top);
        }
        return;
    }
}

// Header title, header visibility and sidebar collapse are read from the live widgets, the rest
// from the record. The pointers give no ownership.
std::optional<HostState> host_state(pa::Widget *host) {
    std::shared_ptr<Nav> n = nav_of(host);
    if (!n)
        return std::nullopt;
    HostState s;
    s.presentation = n->presentation;
    s.pages = n->pages;
    s.top = n->top;
    s.header_shown = header_showing(*n);
    s.header_title = n->header ? pa::header_bar_title(n->header->bar) : "";
    s.sidebar_view = n->sidebar_view;
    s.tabs = n->tabs;
    s.outer = n->outer;
    s.sidebar_collapsed = !pa::is_visible(pa::paned_start(n->outer));
    s.list_box = n->list_box;
    s.list_child = n->list_child;
    return s;
}

pa::Widget *list_split_view(pa::Widget *window) {
    std::vector<Key> &order = host_order();
    // Keys of released hosts must go before widget_of turns the keys back into pointers.
    std::erase_if(order, [](Key k) { return !navs().contains(k); });
    for (Key k : order) {
        pa::Widget *host = widget_of(zox_spec::NativeView{k});
        if (window && pa::window_of(host) == window)
            return nav_of(host)->outer;
    }
    return nullptr;
}

// Null until a header has been built. Afterwards the button is returned even while the bar is
// hidden.
pa::Widget *host_back_button(pa::Widget *host) {
    std::shared_ptr<Nav> n = nav_of(host);
    return n && n->header ? pa::header_bar_back(n->header->bar) : nullptr;
}

double top_overhang(double converted_y, bool split_between, double content_bounds_y) {
    // Written as a negated comparison so that NaN gives 0 too. An offset of 0.3 with bounds at -28
    // gives 28, while an offset of 0.8 gives 0.
    if (split_between || !(std::abs(converted_y) <= 0.5))
        return 0.0;
    return std::max(-content_bounds_y, 0.0);
}

} // namespace zox_toolkit_appkit::nav
