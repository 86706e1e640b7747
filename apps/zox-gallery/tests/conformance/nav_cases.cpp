// A routed cover on the real window: a click and a route open it, the back
// request and an emptied route close it, and the route follows each.
#include "case_support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/leaves/button.h"
#include "zox_pieces/leaves/label.h"
#include "zox_pieces/nav/cover.h"

#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

struct NavState {
    std::optional<Signal<std::optional<std::string>>> route;
};

Body cover_follows_routes(std::shared_ptr<NavState> s, Drive d) {
    GALLERY_STEP(d.assert_missing("details-title"));
    GALLERY_STEP(d.tap("open"));
    GALLERY_STEP(d.assert_visible("details-title"));
    GALLERY_STEP(d.assert_native("details-title", native_text("Details of berries")));
    GALLERY_STEP(d.shot("open"));
    // The cover hides the page: the button beneath is not to be seen.
    GALLERY_STEP(d.sample_pixel("open", "#ffffff", 0.5, 0.5));
    GALLERY_STEP(d.sample_pixel("fruit", "#ffffff", 0.5, 0.5));
    GALLERY_STEP(d.nav_back());
    GALLERY_STEP(d.assert_missing("details-title"));
    GALLERY_CHECK(!s->route->get_untracked(), "the back request left the route set");
    GALLERY_STEP(d.navigate("plums"));
    GALLERY_STEP(d.assert_native("details-title", native_text("Details of plums")));
    s->route->set(std::nullopt);
    GALLERY_STEP(d.assert_missing("details-title"));
    // Open again, the page beneath comes back whole.
    GALLERY_STEP(d.tap("open"));
    GALLERY_STEP(d.assert_visible("details-title"));
    GALLERY_STEP(d.nav_back());
    GALLERY_STEP(d.assert_missing("details-title"));
    GALLERY_STEP(d.tap("open"));
    GALLERY_STEP(d.assert_visible("details-title"));
    GALLERY_STEP(d.nav_back());
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(cover_opens_by_click_and_route_and_closes_by_back) {
    auto s = std::make_shared<NavState>();
    Case c = with_page(Case{}.proves("zox.cover").proves_duty("navigation").shot("start"), [s] {
        s->route = Signal<std::optional<std::string>>(std::nullopt);
        Signal<std::optional<std::string>> route = *s->route;
        return p::column(
                   p::label("Fruit").id("fruit"),
                   p::button("Show berries")
                       .action([route] { route.set(std::string("berries")); })
                       .id("open"),
                   p::nav::cover(
                       route,
                       [](const std::string &which) {
                           return zox_core::AnyPiece(
                               p::column(p::label("Details of " + which).id("details-title")).padding());
                       }))
            .spacing(12);
    });
    return with_body(std::move(c), [s](Drive d) { return cover_follows_routes(s, std::move(d)); });
}

} // namespace zox_gallery::cases
