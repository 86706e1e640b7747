// Buttons on the real window: a click runs the action once per click, and a
// change of the bound enabled flag and title reaches the GTK button.
#include "case_support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/leaves/button.h"
#include "zox_pieces/leaves/label.h"

#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

struct Counter {
    std::optional<Signal<int>> presses;
    std::optional<Signal<bool>> enabled;
    std::optional<Signal<std::string>> title;
};

Body clicks_count(std::shared_ptr<Counter> s, Drive d) {
    GALLERY_STEP(d.assert_native("save", native_text("Save")));
    GALLERY_STEP(d.tap("save"));
    GALLERY_STEP(d.tap("save"));
    GALLERY_STEP(d.assert_text("count", "2"));
    GALLERY_CHECK(s->presses->get_untracked() == 2,
                  "two clicks ran the action " + std::to_string(s->presses->get_untracked()) + " times");
    // Disabled: GTK greys the button out and a click does nothing.
    s->enabled->set(false);
    GALLERY_STEP(d.assert_enabled("save", false));
    GALLERY_STEP(d.shot("disabled"));
    s->title->set("Saved");
    GALLERY_STEP(d.assert_native("save", native_text("Saved")));
    s->enabled->set(true);
    GALLERY_STEP(d.assert_enabled("save", true));
    GALLERY_STEP(d.tap("save"));
    GALLERY_STEP(d.assert_text("count", "3"));
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(button_click_runs_its_action) {
    auto s = std::make_shared<Counter>();
    Case c = with_page(Case{}.proves("zox.button").shot("start"), [s] {
        s->presses = Signal<int>(0);
        s->enabled = Signal<bool>(true);
        s->title = Signal<std::string>("Save");
        Signal<int> presses = *s->presses;
        return p::column(p::button(*s->title)
                             .action([presses] { presses.set(presses.get_untracked() + 1); })
                             .enabled(*s->enabled)
                             .id("save"),
                         p::label([presses] { return std::to_string(presses.get()); }).id("count"))
            .spacing(12);
    });
    return with_body(std::move(c), [s](Drive d) { return clicks_count(s, std::move(d)); });
}

} // namespace zox_gallery::cases
