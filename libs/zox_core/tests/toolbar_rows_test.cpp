// The toolbar registry and its values in tables: tokens, the window being
// built, relabelling, which handlers leave with their items, documents moving
// contributions, serial recomposition, and values coming back.
#include "windows_support.h"

#include "zox_core/menu/actions.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"

#include "zox_process/core/panic.h"

#include "zox_reactive/scope.h"

#include <thread>

namespace zox_core {
namespace {

using test::WindowsTest;
using zox_spec::ToolbarItem;
using zox_spec::ToolbarItemKind;
using zox_spec::ToolbarPatch;
using zox_spec::ToolbarValue;
using Strings = std::vector<std::string>;
using PatchChange = decltype(ToolbarPatch::change);

// Makes an enabled item whose label equals its identifier, so tests can tell items apart by
// either. An action of 0 means none and stays 0 in the composed bar.
ToolbarItem item(std::string id, std::uint64_t action = 0) {
    ToolbarItem i{};
    i.identifier = std::move(id);
    i.label = i.identifier;
    i.action = action;
    return i;
}

// The handler keeps a reference to the vector, so the vector must live for as long as values can
// reach the handler.
toolbar::ValueHandler recorder(std::vector<ToolbarValue> &heard) {
    return std::make_shared<const std::function<void(const ToolbarValue &)>>(
        [&heard](const ToolbarValue &v) { heard.push_back(v); });
}

// Makes a new handler on each call, so two registrations do not share one use count.
toolbar::ValueHandler ignore() {
    return std::make_shared<const std::function<void(const ToolbarValue &)>>([](const ToolbarValue &) {});
}

// The composed item with the identifier, from every bar.
std::optional<ToolbarItem> composed(const std::string &id) {
    // The first match wins if several bars hold the identifier. The copy returned carries the slot
    // id in its action, not the id the item was registered with.
    for (const ToolbarItem &i : toolbar::toolbar_model())
        if (i.identifier == id)
            return i;
    return std::nullopt;
}

// Counts from the last clear_calls, so tests clear first when earlier registrations may have sent
// patches.
std::size_t patches_sent(const testing::RecordingToolkit &toolkit) {
    return toolkit.count("update_toolbar");
}

class Toolbar : public WindowsTest {
protected:
    // The window opened last also takes the focus, which matters to tests about the focused
    // window.
    std::optional<windows::WindowHandle> second_window() {
        return windows::open_window(test::text_content(), test::window_options(300, 200));
    }
};

// --- Contributions ---

TEST_F(Toolbar, TokensStartAtOneOnAFreshThreadAndGoOnAfterAReset) {
    // Tokens are counted per thread. The test's own thread may have given some out in earlier
    // tests, so the count from 1 is checked on a new thread with a tree of its own.
    std::vector<std::uint64_t> tokens;
    std::thread([&] {
        testing::TreeHarness harness(400, 300);
        tokens.push_back(
            toolbar::register_contribution(toolbar::Chrome::window(harness.root()), {item("a")}));
        tokens.push_back(
            toolbar::register_contribution(toolbar::Chrome::window(harness.root()), {item("b")}));
        // The reset does not rewind the counter: the next token is 3, so a token kept from before
        // the reset cannot name a later contribution.
        toolbar::reset_toolbars();
        tokens.push_back(
            toolbar::register_contribution(toolbar::Chrome::window(harness.root()), {item("c")}));
        harness.end();
    }).join();
    EXPECT_EQ(tokens, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST_F(Toolbar, ContributionsBelongToTheInnermostWindowBeingBuilt) {
    std::optional<windows::WindowHandle> other = second_window();
    ASSERT_TRUE(other);
    RNode outer = other->root();
    std::optional<windows::WindowHandle> third = second_window();
    ASSERT_TRUE(third);
    RNode inner = third->root();
    toolbar::register_contribution(toolbar::current_chrome(), {item("main")});
    // with_window nests like a stack. When the inner call returns, the outer window is current
    // again, which is why "outer.after" lands beside "outer.before" and not in the inner bar.
    toolbar::with_window(outer, [&] {
        toolbar::register_contribution(toolbar::current_chrome(), {item("outer.before")});
        toolbar::with_window(
            inner, [&] { toolbar::register_contribution(toolbar::current_chrome(), {item("inner")}); });
        toolbar::register_contribution(toolbar::current_chrome(), {item("outer.after")});
    });
    auto bar_of = [&](RNode window) {
        Strings ids;
        for (const ToolbarItem &i : toolbar::merged_window(window))
            ids.push_back(i.identifier);
        return ids;
    };
    EXPECT_EQ(bar_of(root()), Strings{"main"}); // outside any window: the main window
    EXPECT_EQ(bar_of(outer), (Strings{"outer.before", "outer.after"}));
    EXPECT_EQ(bar_of(inner), Strings{"inner"});

    // The panic leaves with_window as an exception. The previous window must be restored during
    // unwinding too, or later contributions would go to the inner window.
    EXPECT_THROW(toolbar::with_window(inner, [] { zox_process::panic("stop"); }), zox_process::Panic);
    EXPECT_EQ(toolbar::window_being_built(), root()); // the unwound step left nothing behind
}

// New labels are paired with items by position, not by identifier. Each pair also sets the
// tooltip, and an empty one clears it: in "fewer_pairs" the first item loses its "old tip".
struct RelabelCase {
    const char *name;
    std::vector<std::pair<std::string, std::optional<std::string>>> labels;
    Strings shown;
    std::optional<std::string> first_tooltip;
};

// googletest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const RelabelCase &c, std::ostream *os) {
    *os << c.name;
}

class Relabels : public Toolbar, public ::testing::WithParamInterface<RelabelCase> {};

TEST_P(Relabels, ChangeThePairedItemsOnly) {
    ToolbarItem a = item("a");
    a.tooltip = "old tip";
    std::uint64_t token =
        toolbar::register_contribution(toolbar::Chrome::window(root()), {a, item("b"), item("c")});
    // One pair changes "a" and leaves "b" and "c" as they were; with four pairs the last has no
    // item and is ignored.
    toolbar::relabel_contribution(token, GetParam().labels);
    Strings labels;
    for (const ToolbarItem &i : toolbar::toolbar_model())
        labels.push_back(i.label);
    EXPECT_EQ(labels, GetParam().shown);
    EXPECT_EQ(composed("a")->tooltip, GetParam().first_tooltip);
    toolbar::relabel_contribution(token + 100, GetParam().labels); // unknown: nothing
    toolbar::unregister_contribution(token);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Relabels,
    ::testing::Values(
        RelabelCase{"fewer_pairs", {{"A", std::nullopt}}, {"A", "b", "c"}, std::nullopt},
        RelabelCase{
            "more_pairs",
            {{"A", std::string("tip")}, {"B", std::nullopt}, {"C", std::nullopt}, {"D", std::nullopt}},
            {"A", "B", "C"},
            std::string("tip")}),
    [](const auto &info) { return std::string(info.param.name); });

// Value handlers are owned through the items that name them. The use count of the shared pointer
// shows from outside whether the registry still holds the handler.
TEST_F(Toolbar, AValueHandlerLeavesWithTheLastItemThatUsesIt) {
    toolbar::ValueHandler handler = ignore();
    std::uint64_t shared = toolbar::register_toolbar_value(handler);
    std::uint64_t alone = toolbar::register_toolbar_value(ignore());
    std::uint64_t first = toolbar::register_contribution(toolbar::Chrome::window(root()),
                                                         {item("a", shared), item("b", alone)});
    std::uint64_t second =
        toolbar::register_contribution(toolbar::Chrome::window(root()), {item("c", shared)});
    // Taken after both contributions are in, so it covers the local pointer and whatever the
    // registry holds; the checks below compare against it.
    long held = handler.use_count();

    // An update replaces the whole item list. An id found in both the old and the new list must
    // keep its handler, and one found just in the old list loses it.
    toolbar::update_contribution(first, {item("a", shared)}); // keeps `shared`, drops `alone`
    std::vector<ToolbarValue> heard;
    toolbar::dispatch_toolbar_value(ToolbarValue{ToolbarValue::OnOff{true}}, alone); // no handler: ignored
    EXPECT_EQ(handler.use_count(), held);
    toolbar::unregister_contribution(first);
    EXPECT_EQ(handler.use_count(), held); // the second contribution still uses it
    toolbar::unregister_contribution(second);
    // Exactly one owner fewer: the registry let go when the last contribution naming the id was
    // removed.
    EXPECT_EQ(handler.use_count(), held - 1);
}

// The same action id is tried under different item kinds, since the kind decides whether the id is
// taken as a menu action when the item leaves.
struct ForgetCase {
    const char *name;
    ToolbarItemKind kind;
    bool menu_action_goes;
};

void PrintTo(const ForgetCase &c, std::ostream *os) {
    *os << c.name;
}

class ForgottenKinds : public Toolbar, public ::testing::WithParamInterface<ForgetCase> {};

// A button or menu owns the menu action it names, so unregistering removes that as well. A
// toggle's id stands for a value handler, so a menu action with the same number must stay.
TEST_P(ForgottenKinds, ButtonsAndMenusTakeTheirMenuActionAlong) {
    std::uint64_t action = menu::register_menu_action([] {});
    ToolbarItem i = item("x", action);
    i.kind = GetParam().kind;
    std::uint64_t token = toolbar::register_contribution(toolbar::Chrome::window(root()), {i});
    toolbar::unregister_contribution(token);
    EXPECT_EQ(!menu::action_handler(action), GetParam().menu_action_goes);
    // The toggle case leaves the action registered, so it is removed here to keep it out of later
    // tests.
    menu::forget_action(action);
}

ToolbarItemKind kind_of(ToolbarItemKind::Toggle t) {
    ToolbarItemKind k{};
    k.value = t;
    return k;
}
ToolbarItemKind menu_kind() {
    ToolbarItemKind k{};
    k.value = ToolbarItemKind::Menu{};
    return k;
}

// A default ToolbarItemKind serves as the button case.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ForgottenKinds,
    ::testing::Values(ForgetCase{"button", ToolbarItemKind{}, true}, ForgetCase{"menu", menu_kind(), true},
                      ForgetCase{"toggle", kind_of(ToolbarItemKind::Toggle{false}), false}),
    [](const auto &info) { return std::string(info.param.name); });

// A contribution registered inside a document's scope follows that document's DocumentWindow
// rather than staying with the window it was first registered for.
TEST_F(Toolbar, ADocumentCarriesItsContributionsFromWindowToWindow) {
    std::optional<windows::WindowHandle> other = second_window();
    ASSERT_TRUE(other);
    RNode a = root();
    RNode b = other->root();
    int composed_times = 0;
    // The gate is asked in each composition, so its counter shows whether a move recomposed the
    // bars. It returns true, so its item is not hidden.
    auto counting = std::make_shared<const std::function<bool()>>([&] {
        ++composed_times;
        return true;
    });
    toolbar::DocumentWindow moving(a);
    toolbar::DocumentWindow staying(b);
    // Two sibling scopes, one for each document. Each provides its own DocumentWindow, which a
    // registration made while that scope is entered picks up.
    zox_reactive::Scope doc = zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    zox_reactive::Scope doc2 = zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    doc.provide(moving);
    doc2.provide(staying);
    std::uint64_t moved = 0, kept = 0;
    doc.enter([&] {
        moved = toolbar::register_contribution_gated(toolbar::Chrome::window(a), {item("moves")}, counting);
    });
    doc2.enter([&] {
        toolbar::with_window(
            b, [&] { kept = toolbar::register_contribution(toolbar::Chrome::window(b), {item("stays")}); });
    });
    EXPECT_EQ(toolbar::merged_window(a).size(), 1u);
    EXPECT_EQ(toolbar::merged_window(b).size(), 1u);

    int before = composed_times;
    moving.set(a); // already there: no recomposition
    EXPECT_EQ(composed_times, before);
    // Moving the document is enough: "moves" leaves a, which is then empty, and joins "stays" in
    // b, with no new registration.
    moving.set(b);
    EXPECT_GT(composed_times, before);
    EXPECT_EQ(toolbar::merged_window(a).size(), 0u);
    EXPECT_EQ(toolbar::merged_window(b).size(), 2u);

    // The two have now changed places: "moves", registered for a, shows in b, and "stays",
    // registered for b, shows in a.
    staying.set(a);
    // Forgetting b takes what points at b now, wherever it was registered, and
    // leaves what was registered for b but follows its document elsewhere.
    toolbar::forget_window(b);
    EXPECT_EQ(toolbar::merged_window(b).size(), 0u);
    Strings left;
    for (const ToolbarItem &i : toolbar::merged_window(a))
        left.push_back(i.identifier);
    // "stays" survives although it was registered for the forgotten window, because its document
    // points at a.
    EXPECT_EQ(left, Strings{"stays"});
    toolbar::unregister_contribution(moved);
    toolbar::unregister_contribution(kept);
    doc.dispose();
    doc2.dispose();
}

// --- Serial recomposition ---

TEST_F(Toolbar, ARequestDuringARecompositionIsASecondPassNotANestedOne) {
    // The trace tells a second pass from a nested one: a nested recomposition would write "gate"
    // twice before the first "gate done".
    Strings trace;
    bool asked_again = false;
    auto gate = std::make_shared<const std::function<bool()>>([&] {
        trace.push_back("gate");
        // Asks for one more pass and no further; without the flag each pass would request another
        // and the recomposition would not settle.
        if (!asked_again) {
            asked_again = true;
            toolbar::chrome_changed();
        }
        trace.push_back("gate done");
        return true;
    });
    std::uint64_t token =
        toolbar::register_contribution_gated(toolbar::Chrome::window(root()), {item("a")}, gate);
    EXPECT_EQ(trace, (Strings{"gate", "gate done", "gate", "gate done"}));
    trace.clear();
    toolbar::chrome_changed();
    // With no request made from inside the gate, one change gives one pass.
    EXPECT_EQ(trace, (Strings{"gate", "gate done"}));
    toolbar::unregister_contribution(token);
}

TEST_F(Toolbar, ARecompositionWithoutATreeStopsAndCanRunAgain) {
    Strings stops;
    // A new thread has no tree, so the recomposition started by the registration stops with the
    // kNoTree panic. The node key is made up, as no window exists here.
    std::thread([&] {
        for (int i = 0; i < 2; ++i) {
            try {
                toolbar::with_window(RNode{7, 1}, [] {
                    toolbar::register_contribution(toolbar::current_chrome(), {item("a")});
                });
            } catch (const zox_process::Panic &p) {
                // The panic has to be caught inside the thread, since an exception that leaves a
                // thread's function ends the process.
                stops.push_back(p.what());
            }
        }
        toolbar::reset_toolbars();
    }).join();
    // The second stop shows the first left no recomposition marked as running.
    EXPECT_EQ(stops, (Strings{kNoTree, kNoTree}));
}

// --- Values coming back ---

ToolbarItemKind toggle(bool on) {
    return kind_of(ToolbarItemKind::Toggle{on});
}
// Two segments make 0 and 1 the valid selections, so a case can use 2 as the first index past the
// end.
ToolbarItemKind segmented(std::size_t selected) {
    ToolbarItemKind::Segmented s{};
    s.segments = {zox_spec::ToolbarSegment{"One", std::nullopt},
                  zox_spec::ToolbarSegment{"Two", std::nullopt}};
    s.selected = selected;
    ToolbarItemKind k{};
    k.value = s;
    return k;
}
ToolbarItemKind search(std::string text) {
    ToolbarItemKind::Search s{};
    s.text = std::move(text);
    ToolbarItemKind k{};
    k.value = s;
    return k;
}

// A control starts as `kind` and is sent `value`; `stored` is what the composed item must hold
// afterwards, which equals `kind` when the value is not kept.
struct ValueCase {
    const char *name;
    ToolbarItemKind kind;
    ToolbarValue value;
    ToolbarItemKind stored;
};

void PrintTo(const ValueCase &c, std::ostream *os) {
    *os << c.name;
}

class DispatchedValues : public Toolbar, public ::testing::WithParamInterface<ValueCase> {};

// Sends a value as the toolkit would and checks three things: the handler hears it, the composed
// item keeps it, and a later recomposition does not undo it.
TEST_P(DispatchedValues, AreKeptEverywhereTheNextCompositionLooks) {
    const ValueCase &c = GetParam();
    std::vector<ToolbarValue> heard;
    ToolbarItem control = item("control", toolbar::register_toolbar_value(recorder(heard)));
    control.kind = c.kind;
    std::uint64_t token =
        toolbar::register_contribution(toolbar::Chrome::window(root()), {control, item("other")});
    // The composed item carries a slot id, which resolve_slot turns back into the registered
    // handler id.
    std::uint64_t slot = composed("control")->action;
    ASSERT_NE(slot, control.action); // the toolkit sees the slot
    EXPECT_EQ(toolbar::resolve_slot(slot), control.action);

    toolkit().clear_calls();
    toolbar::dispatch_toolbar_value(c.value, slot);
    // The handler gets the value as sent, even when it is not stored: Selection{2} is heard
    // although the control stays on segment 0.
    EXPECT_EQ(heard, std::vector<ToolbarValue>{c.value});
    EXPECT_EQ(composed("control")->kind, c.stored);
    // A recomposition for another reason neither resets the value nor sends it.
    toolbar::relabel_contribution(token, {{"control", std::nullopt}, {"Other", std::nullopt}});
    EXPECT_EQ(composed("control")->kind, c.stored);
    // The dispatched value sends no patch, because it came from the toolkit, which shows it
    // already. Counting from clear_calls, that leaves the label patch alone.
    EXPECT_EQ(patches_sent(toolkit()), 1u); // the other item's label only
    // The same items remain in the same order, so small patches are enough and the bar is not
    // edited as a whole.
    EXPECT_EQ(toolkit().count("edit_toolbar"), 0u);
    toolbar::unregister_contribution(token);
}

// Toggles and changed search text are stored as sent, a selection is stored if it is in range, and
// a submission is passed on without replacing the field's text: "a" stays after "zz".
INSTANTIATE_TEST_SUITE_P(
    Values, DispatchedValues,
    ::testing::Values(
        ValueCase{"toggle_on", toggle(false), ToolbarValue{ToolbarValue::OnOff{true}}, toggle(true)},
        ValueCase{"segment_in_range", segmented(0), ToolbarValue{ToolbarValue::Selection{1}}, segmented(1)},
        ValueCase{"segment_past_the_end", segmented(0), ToolbarValue{ToolbarValue::Selection{2}},
                  segmented(0)},
        ValueCase{"search_text", search("a"), ToolbarValue{ToolbarValue::TextChanged{"ab"}}, search("ab")},
        ValueCase{"submission_keeps_the_text", search("a"), ToolbarValue{ToolbarValue::TextSubmitted{"zz"}},
                  search("a")}),
    [](const auto &info) { return std::string(info.param.name); });

// A synthesized value did not come from the native field, so unlike a dispatched one it must also
// be sent to the toolkit, and that happens before the handler runs.
TEST_F(Toolbar, ASynthesizedSearchTextReachesTheFieldBeforeTheHandler) {
    std::size_t patches_at_handler = 0;
    std::uint64_t id =
        toolbar::register_toolbar_value(std::make_shared<const std::function<void(const ToolbarValue &)>>(
            [&](const ToolbarValue &) { patches_at_handler = patches_sent(toolkit()); }));
    ToolbarItem field = item("zox::search", id);
    field.kind = search("");
    std::uint64_t token = toolbar::register_contribution(toolbar::Chrome::window(root()), {field});
    // Drops what the registration sent, so the single patch counted in the handler is the search
    // text.
    toolkit().clear_calls();
    toolbar::synthesize_toolbar_value(composed("zox::search")->action,
                                      ToolbarValue{ToolbarValue::TextChanged{"q"}});
    EXPECT_EQ(patches_at_handler, 1u);
    ASSERT_EQ(toolkit().app().toolbar_patches.size(), 1u);
    EXPECT_EQ(toolkit().app().toolbar_patches.back().change, (PatchChange{ToolbarPatch::SearchText{"q"}}));
    toolbar::unregister_contribution(token);
}

// An id that belongs to no slot resolves to itself, so a value can still be delivered to a handler
// that has no item in any bar.
TEST_F(Toolbar, ValuesForSlotsNoBarCarriesReachTheHandlerUnderTheIdItself) {
    std::vector<ToolbarValue> heard;
    std::uint64_t id = toolbar::register_toolbar_value(recorder(heard));
    EXPECT_EQ(toolbar::resolve_slot(id), id);
    toolbar::dispatch_toolbar_value(ToolbarValue{ToolbarValue::TextSubmitted{"x"}}, id);
    EXPECT_EQ(heard.size(), 1u);

    std::uint64_t token = toolbar::register_contribution(toolbar::Chrome::window(root()), {item("gone", id)});
    std::uint64_t slot = composed("gone")->action;
    // Replacing the item retires its slot: the old number no longer leads to the handler id and
    // resolves to itself.
    toolbar::update_contribution(token, {item("other")});
    EXPECT_EQ(toolbar::resolve_slot(slot), slot); // its item left the bar
    toolbar::unregister_contribution(token);
}

// A patch is matched by identifier against what the bars show. Without a match nothing is sent,
// whether the patch names one chrome or goes to all of them.
TEST_F(Toolbar, PatchesForWhatNoBarShowsMakeNoTreeCall) {
    toolkit().clear_calls();
    ToolbarPatch patch;
    patch.identifier = "nowhere";
    patch.change = ToolbarPatch::Enabled{false};
    toolbar::patch_chrome(toolbar::Chrome::page(root()), patch);
    toolbar::patch_toolbar(patch);
    EXPECT_FALSE(toolbar::focus_toolbar_search());
    EXPECT_EQ(patches_sent(toolkit()), 0u);

    // With an item of that name in the window's bar, the same patch is sent once and also kept in
    // the composed item, so the model agrees with what the toolkit shows.
    std::uint64_t token = toolbar::register_contribution(toolbar::Chrome::window(root()), {item("nowhere")});
    toolkit().clear_calls();
    toolbar::patch_toolbar(patch);
    EXPECT_EQ(patches_sent(toolkit()), 1u);
    EXPECT_FALSE(composed("nowhere")->enabled);
    EXPECT_FALSE(toolbar::focus_toolbar_search()); // a bar without the search field
    EXPECT_EQ(patches_sent(toolkit()), 1u);
    toolbar::unregister_contribution(token);
}

// The search looks at the focused window's bar alone, so a field in another window does not count
// and the call returns false.
TEST_F(Toolbar, TheSearchFieldOfTheFocusedWindowIsFocused) {
    std::optional<windows::WindowHandle> other = second_window();
    ASSERT_TRUE(other);
    ToolbarItem field = item("zox::search");
    field.kind = search("");
    std::uint64_t token = toolbar::register_contribution(toolbar::Chrome::window(root()), {field});
    EXPECT_FALSE(toolbar::focus_toolbar_search()); // the newer window has focus
    windows::WindowHandle(root()).focus();
    toolkit().clear_calls();
    EXPECT_TRUE(toolbar::focus_toolbar_search());
    ASSERT_EQ(toolkit().calls("update_toolbar").size(), 1u);
    // The patch must be addressed to the main window's view, since that is where the focus was
    // moved.
    EXPECT_EQ(toolkit().calls("update_toolbar")[0].view, root_view());
    EXPECT_EQ(toolkit().app().toolbar_patches.back().change, (PatchChange{ToolbarPatch::FocusSearch{}}));
    toolbar::unregister_contribution(token);
}

// Two windows show the same menu action. The model lists the main window's item first, then the
// other window's two, each in the order registered.
TEST_F(Toolbar, TheModelListsEveryBarWithSlotIds) {
    std::optional<windows::WindowHandle> other = second_window();
    ASSERT_TRUE(other);
    std::uint64_t save = menu::register_menu_action([] {});
    std::uint64_t a = toolbar::register_contribution(toolbar::Chrome::window(root()), {item("save", save)});
    std::uint64_t b = 0;
    toolbar::with_window(other->root(), [&] {
        b = toolbar::register_contribution(toolbar::Chrome::window(other->root()),
                                           {item("save", save), item("plain")});
    });
    std::vector<ToolbarItem> model = toolbar::toolbar_model();
    ASSERT_EQ(model.size(), 3u);
    EXPECT_NE(model[0].action, save);
    EXPECT_NE(model[1].action, save);
    // Separate slots let a callback tell which window's item was used, while both still resolve to
    // the one registered action.
    EXPECT_NE(model[0].action, model[1].action); // one slot per window
    EXPECT_EQ(toolbar::resolve_slot(model[0].action), save);
    EXPECT_EQ(toolbar::resolve_slot(model[1].action), save);
    // "plain" was made without an action, so it gets no slot.
    EXPECT_EQ(model[2].action, 0u);
    toolbar::unregister_contribution(a);
    toolbar::unregister_contribution(b);
    menu::forget_action(save);
}

} // namespace
} // namespace zox_core
