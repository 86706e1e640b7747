// A context menu on the real window: its items carry the state they are built
// from (checked, enabled) and choosing one runs its action.
#include "case_support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/decorators/context_menu.h"
#include "zox_pieces/leaves/label.h"

#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

// The page lambda fills both signals and menu_follows reads them, so the body can check the state
// itself besides the text on the label. Both are empty until the page is built.
struct MenuState {
    std::optional<Signal<bool>> pinned;
    std::optional<Signal<int>> deleted;
};

// The item of the note's menu titled so, as it would open now.
std::optional<zox_spec::MenuItem> item(const std::string &title) {
    // The builder is fetched inside the tree access but run after it. A missing node gives no
    // builder, which the caller sees as a missing item.
    auto builder = zox_core::with_tree([](zox_core::TreeOps &t) -> std::optional<zox_spec::MenuBuilder> {
        auto node = t.find_by_id("note");
        if (!node)
            return std::nullopt;
        return t.context_menu_of(*node);
    });
    // Two cases end here: no builder came back at all, or the one that came back is empty and
    // cannot be called.
    if (!builder || !*builder)
        return std::nullopt;
    // The items are built afresh on this call, so they show the state of this moment. An item
    // fetched earlier does not follow later changes and has to be fetched again.
    for (const zox_spec::MenuItem &i : (**builder)({0, 0}))
        if (i.title == title)
            return i;
    return std::nullopt;
}

// Pin is chosen twice: the first time to see Pin checked and Delete disabled, the second to unpin
// the note, because Delete is enabled only while the note is not pinned.
Body menu_follows(std::shared_ptr<MenuState> s, Drive d) {
    GALLERY_STEP(d.context_menu("note", "Pin"));
    GALLERY_STEP(d.assert_text("note", "Pinned: buy milk"));
    GALLERY_CHECK(s->pinned->get_untracked(), "Pin did not pin the note");
    // Fetched after the first Pin has taken effect; earlier, Pin would be unchecked and Delete
    // enabled.
    auto pin = item("Pin"), remove = item("Delete");
    GALLERY_CHECK(pin && remove, "the menu lost an item");
    GALLERY_CHECK(pin->checked == true, "a pinned note's Pin item is not checked");
    GALLERY_CHECK(!remove->enabled, "a pinned note can be deleted");
    GALLERY_STEP(d.context_menu("note", "Pin"));
    GALLERY_STEP(d.context_menu("note", "Delete"));
    // Counting the runs, where a flag would do for the label, also catches an action that runs
    // twice for one choice.
    GALLERY_CHECK(s->deleted->get_untracked() == 1,
                  "Delete ran " + std::to_string(s->deleted->get_untracked()) + " times");
    GALLERY_STEP(d.assert_text("note", "Deleted: buy milk"));
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(context_menu_items_follow_state_and_run_actions) {
    auto s = std::make_shared<MenuState>();
    Case c = with_page(Case{}.proves_duty("context-menu").shot("start"), [s] {
        s->pinned = Signal<bool>(false);
        s->deleted = Signal<int>(0);
        Signal<bool> pinned = *s->pinned;
        Signal<int> deleted = *s->deleted;
        std::vector<p::MenuEntry> entries;
        entries.push_back(
            p::MenuEntry::make("Pin").checked([pinned] { return pinned.get(); }).action([pinned] {
                // Flips the flag, so the same item pins and unpins: false, true, then false again
                // over the test.
                pinned.set(!pinned.get_untracked());
            }));
        entries.push_back(p::MenuEntry::separator());
        entries.push_back(
            p::MenuEntry::make("Delete").enabled([pinned] { return !pinned.get(); }).action([deleted] {
                deleted.set(deleted.get_untracked() + 1);
            }));
        return p::column(p::label([pinned, deleted] {
                             // A deletion outranks the pin: with deleted at 1 the text is
                             // "Deleted: buy milk" whatever pinned holds.
                             std::string state = deleted.get() ? "Deleted" : pinned.get() ? "Pinned" : "Note";
                             return state + ": buy milk";
                         })
                             .id("note")
                             .push(p::op_context_menu(p::MenuSource(std::move(entries)))));
    });
    return with_body(std::move(c), [s](Drive d) { return menu_follows(s, std::move(d)); });
}

} // namespace zox_gallery::cases
