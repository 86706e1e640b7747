// The window's toolbar on the real window: a page's button runs its action, a
// bound toggle writes its flag, and a new flag reaches the item the toolbar shows.
#include "case_support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/leaves/label.h"
#include "zox_pieces/toolbar/toolbar.h"

#include "zox_core/toolbar/toolbar.h"

#include "zox_reactive/any_binding.h"
#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
namespace tb = zox_pieces::toolbar;
using zox_reactive::Signal;

namespace {

// A count for the button and a flag for the toggle. The page lambda creates them, the toolbar
// entries write them, and toolbar_follows checks them, so the page has to be built first.
struct ToolbarState {
    std::optional<Signal<int>> refreshed;
    std::optional<Signal<bool>> wrap;
};

// The toggle state the toolbar holds for the item, or none when it shows no such toggle.
std::optional<bool> toggle_shown(std::string_view id) {
    // An item counts only if both its identifier and its kind fit; one with the right identifier
    // but another kind is passed over and the search goes on.
    for (const zox_spec::ToolbarItem &item : zox_core::toolbar::toolbar_model())
        if (item.identifier == id)
            if (const auto *t = std::get_if<zox_spec::ToolbarItemKind::Toggle>(&item.kind.value))
                return t->on;
    // Empty is not the same as off: compared with true or with false it is unequal to both, so a
    // missing toggle fails either check in toolbar_follows.
    return std::nullopt;
}

// Presses and toggles go in through the toolbar and are read back from the page's labels and the
// signals; then the flag is cleared directly and the toolbar's own model must follow.
Body toolbar_follows(std::shared_ptr<ToolbarState> s, Drive d) {
    GALLERY_STEP(d.toolbar_press("refresh"));
    GALLERY_STEP(d.toolbar_press("refresh"));
    // Two presses, not one, show that the action runs again on a later press and adds to the
    // count.
    GALLERY_STEP(d.assert_text("refreshed", "Refreshed 2 times"));
    GALLERY_STEP(d.toolbar_toggle("wrap", true));
    GALLERY_CHECK(s->wrap->get_untracked(), "the toggle left wrapping off");
    GALLERY_STEP(d.assert_text("wrap-state", "Wrapping"));
    GALLERY_CHECK(toggle_shown("wrap") == true, "the toolbar shows the toggle off");
    s->wrap->set(false);
    GALLERY_STEP(d.assert_text("wrap-state", "Not wrapping"));
    // The label's text says nothing about the toolbar, and toggle_shown reads the model once
    // without retrying, so pending updates are given time to finish first.
    GALLERY_STEP(d.wait_idle());
    GALLERY_CHECK(toggle_shown("wrap") == false, "the toolbar still shows the toggle on");
    GALLERY_STEP(d.shot("after"));
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(toolbar_items_run_and_follow_their_flags) {
    auto s = std::make_shared<ToolbarState>();
    Case c = with_page(Case{}.proves_duty("toolbar").require(zox_spec::Cap::Toolbar).shot("start"), [s] {
        s->refreshed = Signal<int>(0);
        s->wrap = Signal<bool>(false);
        Signal<int> refreshed = *s->refreshed;
        Signal<bool> wrap = *s->wrap;
        // The toolbar entries are contributed while the page is built, so a plain column is not
        // enough and the page is wrapped in a function that does both.
        return zox_core::PieceFn([refreshed, wrap](zox_core::BuildCx cx) {
            // The entries are attached to the tree's root node, which stands for the window here,
            // and not to the column built below.
            zox_core::RNode window = zox_core::with_tree([](zox_core::TreeOps &t) { return t.root_node(); });
            tb::contribute(
                tb::Chrome::window(window),
                std::vector<tb::ToolbarEntry>{
                    tb::toolbar_button("refresh", "Refresh").action([refreshed] {
                        // The handler reads the count untracked, as it needs the value once and
                        // has nothing to keep up to date.
                        refreshed.set(refreshed.get_untracked() + 1);
                    }),
                    tb::entry("wrap", tb::Kind{tb::Kind::Toggle{zox_reactive::AnyBinding<bool>(wrap)}})
                        .label("Wrap")});
            // The labels have ids of their own, "refreshed" and "wrap-state", apart from the
            // toolbar's "refresh" and "wrap", so a step names either the page's text or the
            // toolbar's item.
            return p::column(
                       p::label([refreshed] {
                           return "Refreshed " + std::to_string(refreshed.get()) + " times";
                       }).id("refreshed"),
                       p::label([wrap] { return wrap.get() ? "Wrapping" : "Not wrapping"; }).id("wrap-state"))
                .spacing(12)
                .build(cx);
        });
    });
    return with_body(std::move(c), [s](Drive d) { return toolbar_follows(s, std::move(d)); });
}

} // namespace zox_gallery::cases
