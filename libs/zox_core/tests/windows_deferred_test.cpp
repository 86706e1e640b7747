// Windows the toolkit realises later: the three answers to opening a window,
// a deferred window waiting with its content, and its toolbar sent whole once
// the toolkit hands over the window.
#include "windows_support.h"

#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"

namespace zox_core {
namespace {

using test::WindowsTest;
using zox_spec::ToolbarItem;
using zox_spec::ToolbarItemKind;
using zox_spec::ToolbarOp;
using zox_spec::ToolbarValue;

using DeferredWindows = WindowsTest;

// Counts the realize calls for zox.text that are still in the toolkit's log, so a clear_calls
// before it starts the count again. The tests read 0 as "content not built yet" and 1 as "built
// exactly once".
std::size_t texts_realised(const testing::RecordingToolkit &toolkit) {
    std::size_t n = 0;
    for (const testing::Call &call : toolkit.calls())
        if (call.op == "realize" && call.detail == "zox.text")
            ++n;
    return n;
}

// What the registry made of an opened window.
std::string form_of(testing::RecordingToolkit &toolkit, const windows::WindowHandle &window) {
    // The checks run in order: closed windows are settled first, then native ones, so only an open
    // window without a native counterpart reaches the view lookup below.
    if (!window.is_open())
        return "gone";
    if (window.is_native())
        return "native";
    // A deferred window's root has no view until the toolkit hands one over, while a cover's root
    // already has one. The missing view is what tells pending from cover.
    std::optional<zox_spec::NativeView> view = toolkit.view_of(window.root().node_id());
    if (!view)
        return "pending";
    const testing::ViewRecord *record = toolkit.find(*view);
    // A view without a record, or of another kind, gives "other". No case expects that word, so it
    // fails the comparison instead of passing for a cover.
    return record && record->kind == "zox.cover" ? "cover" : "other";
}

// One row for each answer: the two switches given to the toolkit, the word form_of must return,
// and whether the content already exists when open_window returns.
struct AnswerCase {
    const char *name;
    bool open_windows;
    bool defer_windows;
    const char *form;
    bool content_built;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its name and not the
// raw bytes of the struct.
void PrintTo(const AnswerCase &c, std::ostream *os) {
    *os << c.name;
}

class WindowAnswers : public WindowsTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(WindowAnswers, GiveANativeAPendingOrACoverWindow) {
    const AnswerCase &c = GetParam();
    // Both switches are written in every case and before open_window, because that single call
    // decides the form that is checked below.
    toolkit().answers().open_windows = c.open_windows;
    toolkit().answers().defer_windows = c.defer_windows;
    // Taken before opening and compared as a difference, since the fixture already has a launch
    // window. A pending window counts as open just like the other two forms.
    std::size_t before = windows::open_window_count();
    std::optional<windows::WindowHandle> window =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(window);
    EXPECT_EQ(form_of(toolkit(), *window), c.form);
    EXPECT_EQ(windows::open_window_count(), before + 1);
    // For "deferred" the content must still be unbuilt, so 0 texts; "opened" and "unavailable"
    // both build it within open_window, so 1.
    EXPECT_EQ(texts_realised(toolkit()), c.content_built ? 1u : 0u);
    EXPECT_EQ(windows::focused_window(), window->root()); // the newest window has focus
}

// The last argument turns each row's name into the test's suffix, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, WindowAnswers,
                         ::testing::Values(AnswerCase{"opened", true, false, "native", true},
                                           AnswerCase{"deferred", true, true, "pending", false},
                                           AnswerCase{"unavailable", false, false, "cover", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DeferredWindows, WaitWithTheirContentUntilTheToolkitHandsOverTheWindow) {
    toolkit().answers().defer_windows = true;
    zox_spec::WindowOptions options = test::window_options(300, 200);
    options.title = "Draft";
    std::optional<windows::WindowHandle> window = windows::open_window(test::text_content(), options);
    ASSERT_TRUE(window);
    ASSERT_EQ(toolkit().deferred_windows().size(), 1u);
    // The toolkit identifies a waiting window by the value of its root node's id. The same number
    // goes to realise_window later.
    std::uint64_t key = toolkit().deferred_windows()[0].root;
    EXPECT_EQ(key, window->root().node_id().value);

    window->set_title("Final draft"); // kept for later, nothing sent
    window->set_resizable(false);     // no native window: dropped
    EXPECT_EQ(toolkit().count("set_window_title"), 0u);
    EXPECT_EQ(toolkit().count("apply_window"), 0u);
    EXPECT_EQ(texts_realised(toolkit()), 0u);

    // Read after the opening and the setters, so the difference of 1 checked further down belongs
    // to finishing the window alone.
    std::uint64_t revision = windows::focus_revision().get_untracked();
    // Handing over takes two steps: realise_window yields the native content view, then
    // finish_window_open ties that view to the waiting root and builds the content.
    zox_spec::NativeView content = toolkit().realise_window(key);
    EXPECT_TRUE(windows::finish_window_open(window->root().node_id(), content, 300, 200));
    EXPECT_TRUE(window->is_native());
    // The title in the options was "Draft"; the one set while the window was pending has replaced
    // it by the time the window exists.
    EXPECT_EQ(toolkit().window(content)->title, "Final draft");
    EXPECT_EQ(texts_realised(toolkit()), 1u);
    // The content is the root's first child. Its native parent must be the view handed over, which
    // shows that the root took over that view.
    std::optional<RNode> child = with_tree([&](TreeOps &tree) { return tree.first_child(window->root()); });
    ASSERT_TRUE(child);
    std::optional<zox_spec::NativeView> text = toolkit().view_of(child->node_id());
    ASSERT_TRUE(text);
    EXPECT_EQ(toolkit().parent(*text), content);
    EXPECT_EQ(windows::focus_revision().get_untracked(), revision + 1);
    // Finishing the same root again is refused with false and builds nothing, so the text count
    // stays at 1.
    EXPECT_FALSE(windows::finish_window_open(window->root().node_id(), content, 300, 200));
    EXPECT_EQ(texts_realised(toolkit()), 1u);

    close_natively(window->root());
    EXPECT_FALSE(window->is_open());
}

TEST_F(DeferredWindows, ClosedBeforeTheToolkitIsReadyNeverBuildTheirContent) {
    toolkit().answers().defer_windows = true;
    std::optional<windows::WindowHandle> window =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(window);
    // Counted after the opening, so it includes the pending window and must drop by one when that
    // window closes.
    std::size_t open = windows::open_window_count();
    // Closing a pending window takes effect without any posted work being run, and the toolkit
    // gets no close_window because it has no window to close.
    window->close();
    EXPECT_FALSE(window->is_open()); // torn down at once
    EXPECT_EQ(windows::open_window_count(), open - 1);
    EXPECT_EQ(toolkit().count("close_window"), 0u);

    // The toolkit can still deliver a window that was closed in the meantime. The closed handle
    // keeps its root id, but the registry no longer accepts that id, so finishing returns false
    // and the content is never built.
    zox_spec::NativeView content = toolkit().realise_window(window->root().node_id().value);
    EXPECT_FALSE(windows::finish_window_open(window->root().node_id(), content, 300, 200));
    EXPECT_EQ(texts_realised(toolkit()), 0u);
}

// The action is the id returned by register_toolbar_value, which links the item to its handler.
// The toggle starts off, so a later true is a visible change.
ToolbarItem toggle_item(std::uint64_t action) {
    ToolbarItem item{};
    item.identifier = "pin";
    item.label = "Pin";
    item.kind.value = ToolbarItemKind::Toggle{false};
    item.action = action;
    return item;
}

// Only the identifier and label are set; kind and action keep the defaults of a value-initialised
// item.
ToolbarItem button(std::string id) {
    ToolbarItem item{};
    item.identifier = std::move(id);
    item.label = "x";
    return item;
}

TEST_F(DeferredWindows, GetTheirWholeToolbarOnceTheWindowExists) {
    toolkit().answers().defer_windows = true;
    std::optional<windows::WindowHandle> window =
        windows::open_window(test::text_content(), test::window_options(300, 200));
    ASSERT_TRUE(window);
    RNode root = window->root();
    std::vector<ToolbarValue> heard;
    std::uint64_t pin =
        toolbar::register_toolbar_value(std::make_shared<const std::function<void(const ToolbarValue &)>>(
            [&](const ToolbarValue &v) { heard.push_back(v); }));
    toolbar::with_window(root, [&] {
        toolbar::register_contribution(toolbar::Chrome::window(root), {button("share"), toggle_item(pin)});
    });
    // No native window yet: the tree refuses the edit before the toolkit sees it.
    EXPECT_EQ(toolkit().count("edit_toolbar"), 0u);
    // The action is looked up in the composed model and not assumed to equal `pin`. Zero stands
    // for "not found" and is ruled out before the slot is used.
    std::uint64_t slot = 0;
    for (const ToolbarItem &item : toolbar::toolbar_model())
        if (item.identifier == "pin")
            slot = item.action;
    ASSERT_NE(slot, 0u);
    // The handler hears the value at once although the window is pending. The toolkit gets no
    // update; the value reaches it later as part of the whole bar.
    toolbar::synthesize_toolbar_value(slot, ToolbarValue{ToolbarValue::OnOff{true}});
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(toolkit().count("update_toolbar"), 0u);

    zox_spec::NativeView content = toolkit().realise_window(root.node_id().value);
    ASSERT_TRUE(windows::finish_window_open(root.node_id(), content, 300, 200));
    ASSERT_EQ(toolkit().app().toolbar_edits.size(), 1u);
    const std::vector<ToolbarOp> &sent = toolkit().app().toolbar_edits[0];
    // One edit batch with two operations, in the order the items were registered: "share" first,
    // then "pin" at index 1.
    ASSERT_EQ(sent.size(), 2u);
    // get_if gives null for any other operation, so the assertion must come before the item is
    // read.
    const auto *last = std::get_if<ToolbarOp::Insert>(&sent[1].edit);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->item.identifier, "pin");
    EXPECT_EQ(last->item.kind, (ToolbarItemKind{ToolbarItemKind::Toggle{true}})); // the value set meanwhile
    EXPECT_EQ(toolkit().calls("edit_toolbar")[0].view, content);

    // Composing again after the bar was sent must find no difference. With the log emptied first,
    // any call counted here would come from chrome_changed.
    toolkit().clear_calls();
    toolbar::chrome_changed();
    EXPECT_EQ(toolkit().count("edit_toolbar"), 0u);
    EXPECT_EQ(toolkit().count("update_toolbar"), 0u);
}

} // namespace
} // namespace zox_core
