/*
 * Builds container widgets and reports their sizes to the core one main-loop turn late. A
 * thread-local table holds a shared state record for each page, keyed by its view, and a second
 * table holds the pane of those pages that have one. The size callback leaves the newest size in
 * the record and queues a turn; that turn emits it as a Resized event, less the top inset.
 */
#include "zox_toolkit_appkit/nav/pages.h"

#include "zox_toolkit_appkit/nav/nav_rules.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/fill.h"
#include "platform/appkit/flipped.h"
#include "platform/appkit/main_queue.h"

#include <memory>

namespace zox_toolkit_appkit::nav {
namespace pa = platform::appkit;

namespace {

struct Page {
    zox_spec::NodeId node;
    pa::Widget *body = nullptr;
    double top_inset = 0;
    std::optional<std::pair<int, int>> pending; // a size not reported yet
};

struct Tables {
    SideTable<std::shared_ptr<Page>> pages = SideTable<std::shared_ptr<Page>>::build();
    SideTable<zox_spec::props::Pane> panes = SideTable<zox_spec::props::Pane>::build();
};
Tables &tables_() {
    thread_local Tables t;
    return t;
}
Key key(pa::Widget *w) {
    return key_of(view_of(w));
}

} // namespace

// The pane is recorded just when one is given, so page_pane answers nothing for a page made
// without one.
pa::Widget *make_page(zox_spec::NodeId node, std::optional<zox_spec::props::Pane> pane) {
    pa::Widget *page = pa::fill_new();
    auto state = std::make_shared<Page>(Page{node, pa::flipped_new(), 0, std::nullopt});
    pa::fill_add(page, state->body);
    tables_().pages.insert(key(page), state);
    if (pane)
        tables_().panes.insert(key(page), *pane);
    // The core lays the page's content out when told its size; that must not
    // happen inside GTK's own layout, so the latest size goes out next turn.
    pa::fill_on_size(page, [page](int w, int h) {
        std::optional<std::shared_ptr<Page>> p = tables_().pages.get(key(page));
        if (!p)
            return;
        // A size still pending means a turn is already queued: 300x200 followed by 320x200 before
        // that turn runs gives one event, for 320x200.
        bool posted = (*p)->pending.has_value();
        (*p)->pending = std::pair{w, h};
        if (posted)
            return;
        // Held until the queued turn ends, since the lambda keeps a bare pointer to the widget.
        pa::hold(page);
        pa::post_main([page] {
            // The record is looked up again because it may have left the table between queueing
            // and running; the unhold below runs either way, to balance the hold.
            std::optional<std::shared_ptr<Page>> st = tables_().pages.get(key(page));
            if (st && (*st)->pending) {
                auto [pw, ph] = *(*st)->pending;
                (*st)->pending.reset();
                emit((*st)->node, zox_spec::Event::Resized{page_reported(pw, ph, (*st)->top_inset)});
            }
            pa::unhold(page);
        });
    });
    return page;
}

bool is_page(pa::Widget *w) {
    return w && tables_().pages.contains(key(w));
}

pa::Widget *page_body(pa::Widget *page) {
    std::optional<std::shared_ptr<Page>> p = tables_().pages.get(key(page));
    return p ? (*p)->body : nullptr;
}

void set_page_top_inset(pa::Widget *page, double inset) {
    if (std::optional<std::shared_ptr<Page>> p = tables_().pages.get(key(page)))
        (*p)->top_inset = inset;
}

std::optional<zox_spec::props::Pane> page_pane(pa::Widget *w) {
    return tables_().panes.get(key(w));
}

void forget_page_pane(pa::Widget *w) {
    tables_().panes.remove(key(w));
}

} // namespace zox_toolkit_appkit::nav
