// List rows on the real window: a click selects the row it lands on, an arrow
// key moves the selection, and a new bound selection reaches the GTK rows.
#include "case_support.h"

#include "../../controls.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/leaves/label.h"
#include "zox_pieces/structure/list_item.h"

#include "zox_core/tree/tree_access.h"

#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

// The position in this list is the row number: it forms the ids "row-0" to "row-2", is the value
// the selection holds and picks the label's text. A new order changes what rows_follow must
// expect.
const std::vector<std::string> kFruit{"Apple", "Fig", "Pear"};

// Shared between the page lambda, which creates the signal, and rows_follow, which writes to it.
// It is empty until the page lambda has run, so it must not be dereferenced before that.
struct ListState {
    std::optional<Signal<std::size_t>> selected;
};

// The selection goes 0, 2, 1, 0: the start value, a click, ArrowUp and a direct write. Old rows
// are checked as well as new ones, since a row that stays selected would otherwise go unnoticed.
Body rows_follow(std::shared_ptr<ListState> s, Drive d) {
    GALLERY_STEP(d.assert_native("row-0", native_checked(true)));
    GALLERY_STEP(d.tap("row-2"));
    GALLERY_STEP(d.assert_text("picked", "Pear"));
    GALLERY_STEP(d.assert_native("row-2", native_checked(true)));
    GALLERY_STEP(d.assert_native("row-0", native_checked(false)));
    GALLERY_STEP(d.key("fruit", "ArrowUp"));
    GALLERY_STEP(d.assert_text("picked", "Fig"));
    GALLERY_STEP(d.assert_native("row-1", native_checked(true)));
    // No input event is involved here, so the rows and the label can learn of the change from the
    // signal alone.
    s->selected->set(0);
    GALLERY_STEP(d.assert_native("row-0", native_checked(true)));
    GALLERY_STEP(d.assert_native("row-1", native_checked(false)));
    GALLERY_STEP(d.assert_text("picked", "Apple"));
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(list_rows_follow_clicks_keys_and_selection) {
    auto s = std::make_shared<ListState>();
    Case c = with_page(Case{}.proves("zox.list_item").shot("start"), [s] {
        s->selected = Signal<std::size_t>(0);
        Signal<std::size_t> selected = *s->selected;
        std::vector<zox_core::AnyPiece> rows;
        for (std::size_t i = 0; i < kFruit.size(); ++i)
            rows.emplace_back(p::ListItem(kFruit[i])
                                  .subtitle("Row " + std::to_string(i + 1))
                                  .selected([selected, i] { return selected.get() == i; })
                                  .on_tap([selected, i] { selected.set(i); })
                                  .id("row-" + std::to_string(i)));
        // The rows take arrow keys together, as a list does.
        zox_core::AnyPiece list =
            zox_core::PieceFn([rows = std::move(rows), selected](zox_core::BuildCx cx) mutable {
                // Building moves the rows out of the capture, hence the mutable lambda: the rows
                // are there for one build.
                zox_core::RNode node =
                    p::Column(std::move(rows)).spacing(0).alignment(p::CrossAlign::Start).build(cx);
                cx.on(node, [selected](const zox_spec::Event &e) {
                    const auto *key = e.get_if<zox_spec::Event::Key>();
                    // Other events and other key phases are ignored, so the release of a key does
                    // not move the selection a second time.
                    if (!key || key->key.phase != zox_spec::KeyPhase::Down)
                        return;
                    // The index is unsigned, so both ends are tested before the arithmetic: at 2
                    // ArrowDown does nothing as 3 < 3 fails, and at 0 ArrowUp does nothing instead
                    // of wrapping round.
                    std::size_t at = selected.get_untracked();
                    if (key->key.key == zox_spec::Key::from_name("ArrowDown") && at + 1 < kFruit.size())
                        selected.set(at + 1);
                    else if (key->key.key == zox_spec::Key::from_name("ArrowUp") && at > 0)
                        selected.set(at - 1);
                });
                // The id goes on the column that holds the key handler, which is where the body
                // sends its ArrowUp.
                return with_id(node, "fruit");
            });
        return p::column(std::move(list),
                         p::label([selected] { return kFruit.at(selected.get()); }).id("picked"))
            .spacing(12);
    });
    return with_body(std::move(c), [s](Drive d) { return rows_follow(s, std::move(d)); });
}

} // namespace zox_gallery::cases
