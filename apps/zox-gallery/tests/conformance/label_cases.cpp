// Labels with links on the real window: the GTK label shows the text, a click
// opens the label's URL, and a label with its own link handler gets the URL
// instead of opening it. Labels are built natively or composed as the backend
// answers for text links; both must do this.
#include "case_support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/leaves/label.h"

#include "zox_core/conformance/conformance.h"

#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

struct LinkState {
    std::vector<std::string> handled;
};

Body links_open(std::shared_ptr<LinkState> s, Drive d) {
    GALLERY_STEP(d.assert_native("guide", native_text("Read the guide")));
    GALLERY_STEP(d.tap("guide"));
    GALLERY_STEP(d.assert_opened_url("https://example.org/guide?from=gallery"));
    GALLERY_STEP(d.tap("help"));
    GALLERY_CHECK(s->handled == std::vector<std::string>{"https://example.org/help"},
                  "the help label's handler got " + std::to_string(s->handled.size()) + " links");
    auto opened = zox_core::conformance::opened_urls();
    GALLERY_CHECK(opened == std::vector<std::string>{"https://example.org/guide?from=gallery"},
                  "a click opened " + std::to_string(opened.size()) + " URLs, not the guide alone");
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(label_link_opens_its_url) {
    auto s = std::make_shared<LinkState>();
    Case c = with_page(Case{}.proves("zox.label").proves_cap(zox_spec::Cap::TextLinks).shot("start"), [s] {
        s->handled.clear();
        return p::column(
                   p::label("Read the guide").link("https://example.org/guide?from=gallery").id("guide"),
                   p::label("Get help")
                       .link("https://example.org/help")
                       .on_link([s](const std::string &url) { s->handled.push_back(url); })
                       .id("help"))
            .spacing(12);
    });
    return with_body(std::move(c), [s](Drive d) { return links_open(s, std::move(d)); });
}

} // namespace zox_gallery::cases
