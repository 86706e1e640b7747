// Tabs on the real window: a segmented picker chooses the page, an arrow key
// steps through the tabs, and a new bound tab reaches both the GTK segments
// and the page shown under them, which is built for the tab it shows.
#include "case_support.h"

#include "../../controls.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/leaves/label.h"
#include "zox_pieces/structure/when.h"

#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

const std::vector<std::string> kTabs{"Inbox", "Sent", "Drafts"};

struct TabState {
    std::optional<Signal<std::size_t>> tab;
    int builds = 0;
};

Body tabs_follow(std::shared_ptr<TabState> s, Drive d) {
    GALLERY_STEP(d.assert_native("page-title", native_text("Inbox page")));
    GALLERY_STEP(d.select("tabs", 1));
    GALLERY_STEP(d.assert_native("page-title", native_text("Sent page")));
    GALLERY_STEP(d.assert_native("tabs", native_text("Sent")));
    GALLERY_STEP(d.key("tabs", "ArrowDown"));
    GALLERY_STEP(d.assert_native("page-title", native_text("Drafts page")));
    GALLERY_STEP(d.shot("drafts"));
    s->tab->set(0);
    GALLERY_STEP(d.assert_native("tabs", native_text("Inbox")));
    GALLERY_STEP(d.assert_native("page-title", native_text("Inbox page")));
    // The first page at the start, then one per change of tab.
    GALLERY_CHECK(s->builds == 4,
                  "the pages were built " + std::to_string(s->builds) + " times for 3 changes");
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(tabs_choose_the_page_they_show) {
    auto s = std::make_shared<TabState>();
    Case c = with_page(Case{}.proves("zox.picker").proves_duty("tabs").shot("start"), [s] {
        s->tab = Signal<std::size_t>(0);
        s->builds = 0;
        Signal<std::size_t> tab = *s->tab;
        return p::column(zox_core::PieceFn([tab](zox_core::BuildCx cx) {
                             return with_id(Choice(kTabs, tab).segmented().build(cx), "tabs");
                         }),
                         p::keyed([tab] { return tab.get(); },
                                  [s](const std::size_t &which) {
                                      ++s->builds;
                                      return zox_core::AnyPiece(
                                          p::label(kTabs.at(which) + " page").id("page-title"));
                                  }))
            .spacing(16);
    });
    return with_body(std::move(c), [s](Drive d) { return tabs_follow(s, std::move(d)); });
}

} // namespace zox_gallery::cases
