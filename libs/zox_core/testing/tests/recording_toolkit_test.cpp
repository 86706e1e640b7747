/*
 * Drives a recording toolkit directly, with no tree behind it, and checks that it keeps a
 * believable table of native views, a log of calls and the answers a test sets in advance. Views
 * are created first, then linked, changed, detached and released, and the checks read the table
 * and the log after those steps. Misuse goes to a failure sink: tests that expect misuse collect
 * the messages in a vector, most others pass a sink that fails the running test, and one gives no
 * sink and expects the process to die. Settings under `answers()` are read when a call is made, so
 * changing one between two calls changes the second result.
 */
#include "zox_core/testing/gtest_failure_sink.h"
#include "zox_core/testing/recording_toolkit.h"

#include "zox_process/core/panic.h"
#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zox_core::testing;
using zox_geometry::Rect;
using zox_geometry::Size;
using zox_spec::Event;
using zox_spec::NativeView;
using zox_spec::NodeId;
using Views = std::vector<NativeView>;

namespace {

// Sets bit 32 and puts the index in the low half, so node(1) is 4294967296 + 1 = 4294967297. The
// expected messages below spell out these sums, so changing the high half means changing every
// such text.
constexpr NodeId node(std::uint32_t index) {
    return NodeId{(std::uint64_t{1} << 32) | index};
}

// A toolkit whose failures the test reads instead of failing on them.
struct Collecting {
    // Declared before `tk` so that it exists before the sink can write to it and outlives the
    // toolkit. The sink captures `this`, so a copied or moved Collecting would still report into
    // the old object.
    std::vector<std::string> failures;
    RecordingToolkit tk{[this](const std::string &m) { failures.push_back(m); }};
};

} // namespace

// Each bad call is reported once, naming the operation and the views, and
// leaves the view table as it was.
TEST(RecordingToolkit, BadCallsFailNamingViewAndOperation) {
    // The views every case starts from. The toolkit numbers views from 1 in order of creation,
    // which gives window 1, a 2, b 3, released 4 and cell 5, the numbers the messages quote.
    struct World {
        NativeView window, a, b, released, cell;
    };
    struct Case {
        const char *name;
        // Takes the toolkit and the views as arguments because the table is built once, before any
        // toolkit exists, and then runs against a new one for each case.
        std::function<void(RecordingToolkit &, const World &)> call;
        std::string message;
    };
    // Each call has one fault against the starting state, in which the window holds just `a`. With
    // one child, inserting at 1 would append, so the insert case needs index 2. A move takes the
    // child out first, which leaves 0 as the last valid place, so index 1 already fails there.
    const Case cases[] = {
        {"insert a child that has a parent", [](auto &tk, auto &w) { tk.insert(w.b, w.a, 0); },
         "insert: view 2 (zox.label of NodeId(4294967297)) already has a parent, view 1 (window)"},
        {"insert a view under itself", [](auto &tk, auto &w) { tk.insert(w.a, w.window, 0); },
         "insert: view 1 (window) would be inserted under itself, into view 2 (zox.label of "
         "NodeId(4294967297))"},
        {"insert past the end", [](auto &tk, auto &w) { tk.insert(w.window, w.b, 2); },
         "insert: index 2 is past the end of view 1 (window), which has 1 children "
         "(inserting view 3 (zox.button of NodeId(4294967298)))"},
        {"insert a released view", [](auto &tk, auto &w) { tk.insert(w.window, w.released, 0); },
         "insert: view 4 (zox.label of NodeId(4294967299)) was released"},
        {"remove a non-child", [](auto &tk, auto &w) { tk.remove(w.window, w.b); },
         "remove: view 3 (zox.button of NodeId(4294967298)) is not a child of view 1 (window)"},
        {"move a non-child", [](auto &tk, auto &w) { tk.move_child(w.window, w.b, 0); },
         "move_child: view 3 (zox.button of NodeId(4294967298)) is not a child of view 1 (window)"},
        {"move past the end", [](auto &tk, auto &w) { tk.move_child(w.window, w.a, 1); },
         "move_child: index 1 is past the end of view 1 (window), which has 1 children "
         "(moving view 2 (zox.label of NodeId(4294967297)))"},
        {"update an unknown view", [](auto &tk, auto &) { tk.update(NativeView{99}, "zox.label", {}, {}); },
         "update: unknown view 99"},
        {"update a released view", [](auto &tk, auto &w) { tk.update(w.released, "zox.label", {}, {}); },
         "update: view 4 (zox.label of NodeId(4294967299)) was released"},
        {"update with another kind", [](auto &tk, auto &w) { tk.update(w.a, "zox.button", {}, {}); },
         "update: view 2 (zox.label of NodeId(4294967297)) was given the kind zox.button"},
        {"measure as another kind", [](auto &tk, auto &w) { tk.measure(w.a, "zox.button", {}); },
         "measure: view 2 (zox.label of NodeId(4294967297)) was given the kind zox.button"},
        {"release twice", [](auto &tk, auto &w) { tk.release(w.released); },
         "release: view 4 (zox.label of NodeId(4294967299)) was released"},
        {"release a view still shown", [](auto &tk, auto &w) { tk.release(w.a); },
         "release: view 2 (zox.label of NodeId(4294967297)) is still a child of view 1 (window)"},
        {"release a list cell", [](auto &tk, auto &w) { tk.release(w.cell); },
         "release: view 5 (cell) is a cell the native list owns"},
        {"release_piece of another kind", [](auto &tk, auto &w) { tk.release_piece("zox.text", w.b); },
         "release_piece: view 3 (zox.button of NodeId(4294967298)) was given the kind zox.text"},
        {"adopt an unknown cell", [](auto &tk, auto &w) { tk.adopt(zox_spec::CellHandle{w.a.raw}); },
         "adopt: unknown cell 2"},
        {"frame of a released view",
         [](auto &tk, auto &w) {
             // The rectangle is an ordinary one, so the released view is what gets reported.
             tk.set_frame(w.released, Rect{0, 0, 1, 1}, {});
         },
         "set_frame: view 4 (zox.label of NodeId(4294967299)) was released"},
        {"tooltip of an unknown view", [](auto &tk, auto &) { tk.set_tooltip(NativeView{0}, "x"); },
         "set_tooltip: unknown view 0"},
        {"frame request of a released view",
         [](auto &tk, auto &w) { tk.request_frame(w.released, [](zox_spec::FrameStamp) {}); },
         "request_frame: view 4 (zox.label of NodeId(4294967299)) was released"},
        {"window command for a label",
         [](auto &tk, auto &w) {
             // `a` sits inside a window but is not the window's content view, and that is not
             // enough here. The toolbar calls tested further down do accept a view inside a
             // window.
             tk.apply_window(w.a, zox_spec::WindowCommand{zox_spec::WindowCommand::Visible{}});
         },
         "apply_window: view 2 (zox.label of NodeId(4294967297)) is no window's content"},
        {"popover content released",
         [](auto &tk, auto &w) {
             // The anchor `a` is live and shown, so the message has to come from checking the
             // content view as well as the anchor.
             tk.open_popover(w.a, w.released, node(3), Size{10, 10});
         },
         "open_popover: view 4 (zox.label of NodeId(4294967299)) was released"},
        {"event with no sink", [](auto &tk, auto &) { tk.send(node(1), Event{Event::Tap{}}); },
         "send: no event sink connected (event for NodeId(4294967297))"},
    };
    // A new toolkit per case restarts the view numbers at 1 and keeps one case's failure out of
    // the next.
    for (const auto &c : cases) {
        // Adds the case name to any failed check in this pass of the loop, which otherwise would
        // show just the shared line.
        SCOPED_TRACE(c.name);
        Collecting s;
        auto &tk = s.tk;
        World w;
        // The order of these creations fixes the view numbers in the expected messages. Adding or
        // swapping one here shifts the numbers after it.
        w.window = tk.create_window(400, 300);
        w.a = tk.realize("zox.label", {}, node(1));
        w.b = tk.realize("zox.button", {}, node(2));
        w.released = tk.realize("zox.label", {}, node(3));
        tk.release(w.released);
        // A cell handle and a view share the same raw number, so the cell can be looked up and
        // misused like any other view.
        w.cell = NativeView{tk.make_cell().raw};
        tk.insert(w.window, w.a, 0);
        // Stops here if the preparation itself was reported, since the comparison after the call
        // would then blame the wrong step.
        ASSERT_TRUE(s.failures.empty());

        c.call(tk, w);
        // Comparing with a list of one checks the wording and also that the failure was not
        // reported twice.
        EXPECT_EQ(s.failures, std::vector<std::string>{c.message});
        // The toolkit keeps its own list beside calling the sink, and the two must agree.
        EXPECT_EQ(tk.failures(), s.failures);
        // From here on the checks are the same for every case: whichever call failed, the links,
        // patches and release flags must read as they did before it.
        EXPECT_EQ(tk.children(w.window), Views{w.a});
        EXPECT_EQ(tk.parent(w.a), w.window);
        EXPECT_EQ(tk.children(w.a), Views{});
        EXPECT_EQ(tk.parent(w.b), std::nullopt);
        EXPECT_TRUE(tk.find(w.a)->patches.empty());
        EXPECT_FALSE(tk.find(w.a)->released);
        // `b` is the view the release_piece case names with the wrong kind, so a flag set before
        // the kind check would show here.
        EXPECT_FALSE(tk.find(w.b)->piece_released);
        EXPECT_FALSE(tk.find(w.cell)->released);
        // Catches a frame request that was queued although its view had been released.
        EXPECT_EQ(tk.pending_frames(), 0u);
    }
}

TEST(RecordingToolkit, KeepsTheNativeHierarchyAndTheCallLog) {
    RecordingToolkit tk(gtest_failure_sink());
    NativeView window = tk.create_window(400, 300);
    // The props are held in a std::any, which is read back by exact type. A bare literal would be
    // stored as a character pointer and the cast to std::string below would throw.
    NativeView a = tk.realize("zox.label", std::string("hello"), node(1));
    NativeView b = tk.realize("zox.label", {}, node(2));
    NativeView c = tk.realize("zox.label", {}, node(3));
    tk.insert(window, a, 0);
    tk.insert(window, c, 1);
    tk.insert(window, b, 1); // between a and c
    EXPECT_EQ(tk.children(window), (Views{a, b, c}));
    // The index is the child's final position, counted with the child taken out. Moving c to 0
    // gives c, a, b; taking it out again leaves a, b, so index 2 puts it at the end.
    tk.move_child(window, c, 0);
    EXPECT_EQ(tk.children(window), (Views{c, a, b}));
    tk.move_child(window, c, 2); // the last position
    EXPECT_EQ(tk.children(window), (Views{a, b, c}));
    tk.update(a, "zox.label", 42, zox_spec::AnimSpec{});
    // Removing unlinks the view but does not release it, so it is listed as detached until the
    // release below.
    tk.remove(window, b);
    EXPECT_EQ(tk.children(window), (Views{a, c}));
    EXPECT_EQ(tk.parent(b), std::nullopt);
    EXPECT_EQ(tk.detached_views(), Views{b});
    tk.release_piece("zox.label", b);
    tk.release(b);
    EXPECT_EQ(tk.detached_views(), Views{});
    EXPECT_EQ(tk.released_count(), 1u);

    const ViewRecord *record = tk.find(a);
    ASSERT_NE(record, nullptr);
    // An update leaves the original props alone and adds to `patches`, so both the first value and
    // the later change can be checked.
    EXPECT_EQ(std::any_cast<std::string>(record->props), "hello");
    ASSERT_EQ(record->patches.size(), 1u);
    // The patch went in as a plain int, so it has to be read as one.
    EXPECT_EQ(std::any_cast<int>(record->patches[0].patch), 42);
    EXPECT_TRUE(record->patches[0].anim.has_value());
    EXPECT_EQ(tk.view_of(node(1)), a);
    EXPECT_EQ(tk.view_of(node(2)), std::nullopt); // released

    // Picks the named operations out of the log and keeps them in call order. The realize and
    // update calls made in between do not appear because they are not named.
    EXPECT_EQ(tk.ops({"insert", "move_child", "remove", "release_piece", "release"}),
              (std::vector<std::string>{"insert", "insert", "insert", "move_child", "move_child", "remove",
                                        "release_piece", "release"}));
    auto inserts = tk.calls("insert");
    ASSERT_EQ(inserts.size(), 3u);
    // The third insert is b at index 1. The log keeps the index as it was given, although later
    // moves changed the order of the children.
    EXPECT_EQ(inserts[2].view, window);
    EXPECT_EQ(inserts[2].child, b);
    EXPECT_EQ(inserts[2].index, 1u);
    EXPECT_EQ(tk.calls("realize")[1].detail, "zox.label");
    EXPECT_EQ(tk.count("update"), 1u);
    // Empties the log but not the view table, so views made earlier remain known.
    tk.clear_calls();
    EXPECT_TRUE(tk.calls().empty());
    // Releasing a parent first frees its children to be released after it.
    NativeView box = tk.realize("zox.container", {}, node(4));
    NativeView inner = tk.realize("zox.label", {}, node(5));
    tk.insert(box, inner, 0);
    tk.release(box);
    tk.release(inner);
    EXPECT_TRUE(tk.failures().empty());
}

TEST(RecordingToolkit, AnswersWhatTheTestSet) {
    RecordingToolkit tk(gtest_failure_sink());
    NativeView window = tk.create_window(400, 300);
    NativeView label = tk.realize("zox.label", {}, node(1));
    NativeView field = tk.realize("zox.text_field", {}, node(2));
    // There are two ways to answer a measurement: a fixed size for a kind, or a function that
    // works the size out from the proposal.
    tk.set_natural_size("zox.label", Size{80, 20});
    tk.set_measure("zox.text_field", [](zox_spec::Proposal p) { return Size{p.width.value_or(100), 24}; });
    EXPECT_EQ(tk.measure(label, "zox.label", {std::nullopt, std::nullopt}), (Size{80, 20}));
    // The function takes the proposed width, so 250 gives 250x24. With an open width it would fall
    // back to 100.
    EXPECT_EQ(tk.measure(field, "zox.text_field", {250.0, std::nullopt}), (Size{250, 24}));
    // The window was not realised from a node, so it has no node kind to compare and accepts any
    // kind named here. The same call on a label would be reported as a misuse.
    EXPECT_EQ(tk.measure(window, "zox.container", {}), (Size{0, 0})); // no size set for the kind
    // The second measurement logged is the text field's. A dimension without a proposed value is
    // written as "open".
    EXPECT_EQ(tk.calls("measure")[1].detail, "zox.text_field 250 x open");

    EXPECT_EQ(tk.capability(zox_spec::Cap::Stepper), zox_spec::Support::Native);
    // Stepper was native without any entry, so the map holds just the exceptions to that answer.
    tk.answers().capabilities[zox_spec::Cap::Stepper] = zox_spec::Support::Unsupported;
    EXPECT_EQ(tk.capability(zox_spec::Cap::Stepper), zox_spec::Support::Unsupported);
    EXPECT_FALSE(tk.dark_mode());
    tk.answers().dark_mode = true;
    EXPECT_TRUE(tk.dark_mode());
    tk.answers().metrics.card_radius = 6;
    EXPECT_EQ(tk.metrics().card_radius, 6.0);
    tk.answers().primary_pointer = zox_spec::PointerKind::Touch;
    EXPECT_EQ(tk.primary_pointer(), zox_spec::PointerKind::Touch);
    EXPECT_EQ(RecordingToolkit::key(), "mock");

    NativeView box = tk.realize("zox.container", {}, node(3));
    tk.insert(window, box, 0);
    tk.insert(box, label, 0);
    tk.set_frame(box, Rect{10, 20, 200, 100}, std::nullopt);
    tk.set_frame(label, Rect{1, 2, 80, 20}, zox_spec::AnimSpec{});
    // The record keeps the frame as it was given, relative to the parent view.
    EXPECT_EQ(tk.find(label)->frame, (Rect{1, 2, 80, 20}));
    EXPECT_TRUE(tk.find(label)->frame_anim.has_value());
    // The parents' origins are added on the way up: 10 + 1 = 11 across and 20 + 2 = 22 down. The
    // size is unchanged.
    EXPECT_EQ(tk.read_displayed(label).frame, (Rect{11, 22, 80, 20})); // in window coordinates
    EXPECT_EQ(tk.calls("set_frame")[1].detail, "1,2 80x20");
    // Nothing native exists to read from, so the test writes the snapshot that read_native will
    // return.
    tk.find(label)->native.text = "shown";
    EXPECT_EQ(tk.read_native(label).text, "shown");
    EXPECT_EQ(tk.window_frame(window), (Rect{0, 0, 400, 300}));
    NativeView content = tk.realize("zox.container", {}, node(4));
    EXPECT_TRUE(tk.open_popover(box, content, node(4), Size{50, 40}));
    EXPECT_EQ(tk.detached_views(), Views{field}); // an open popover's content is shown
    tk.close_popover(content);
    // Closing the popover leaves its content alive but shown nowhere, so it joins the field in the
    // list.
    EXPECT_EQ(tk.detached_views(), (Views{field, content}));
    // A refused popover is an ordinary answer and not a misuse: the call returns false and the
    // failure list stays empty.
    tk.answers().open_popovers = false;
    EXPECT_FALSE(tk.open_popover(box, content, node(4), Size{50, 40}));
    tk.answers().open_windows = false;
    EXPECT_FALSE(tk.open_window(7, {}, false).has_value());
    tk.answers().open_windows = true;
    auto second = tk.open_window(7, {}, true);
    ASSERT_TRUE(second.has_value());
    ASSERT_NE(tk.window(*second), nullptr);
    // Windows are looked up by their content view, and the record carries the root number passed
    // when opening.
    EXPECT_EQ(tk.window(*second)->root, 7u);
    EXPECT_TRUE(tk.failures().empty());
}

// A deferred window waits in the toolkit until the test realises it; realising
// one that was never deferred is a misuse.
TEST(RecordingToolkit, DeferredWindowsComeWhenTheTestRealisesThem) {
    Collecting s;
    // With this set, opening a window returns an error of kind Deferred and keeps the request, so
    // the caller's late-window path can be tested.
    s.tk.answers().defer_windows = true;
    zox_spec::WindowOptions options;
    options.title = "Later";
    auto deferred = s.tk.open_window(9, options, true);
    ASSERT_FALSE(deferred.has_value());
    EXPECT_EQ(deferred.error().kind, zox_spec::OpenWindowError::Kind::Deferred);
    EXPECT_TRUE(s.tk.windows().empty());
    ASSERT_EQ(s.tk.deferred_windows().size(), 1u);
    // Builds the window from the stored request, which is why the title passed to open_window
    // turns up on it.
    NativeView content = s.tk.realise_window(9);
    ASSERT_NE(s.tk.window(content), nullptr);
    EXPECT_EQ(s.tk.window(content)->root, 9u);
    EXPECT_EQ(s.tk.window(content)->title, "Later");
    EXPECT_TRUE(s.tk.window(content)->centred);
    EXPECT_TRUE(s.tk.deferred_windows().empty());
    EXPECT_TRUE(s.failures.empty());
    // The first call used up the request, so a second one for the same root finds nothing, reports
    // it and returns an empty view.
    EXPECT_EQ(s.tk.realise_window(9), NativeView{});
    EXPECT_EQ(s.failures, std::vector<std::string>{"realise_window: no window was deferred for root 9"});
}

// Toolbar patches answer the test's flag; the touch-system controls are kept.
TEST(RecordingToolkit, ToolbarPatchesAndTouchControlsAnswerAndRecord) {
    RecordingToolkit tk(gtest_failure_sink());
    NativeView window = tk.create_window(400, 300);
    zox_spec::ToolbarPatch patch;
    patch.identifier = "pin";
    patch.change = zox_spec::ToolbarPatch::ToggleState{true};
    EXPECT_TRUE(tk.update_toolbar(window, patch));
    tk.answers().update_toolbar = false;
    EXPECT_FALSE(tk.update_toolbar(window, patch));
    // Two patches were sent and the second was refused, yet both are recorded, so a test can see
    // what was attempted.
    EXPECT_EQ(tk.app().toolbar_patches.size(), 2u);
    // Turned back on so that the refusals below come from the missing window and not from this
    // flag.
    tk.answers().update_toolbar = true;
    // A view inside a window (a cover) reaches that window's toolbar; a view in
    // no window has none to edit.
    NativeView inside = tk.realize("zox.cover", {}, node(1));
    tk.insert(window, inside, 0);
    NativeView detached = tk.realize("zox.cover", {}, node(2));
    EXPECT_TRUE(tk.edit_toolbar(inside, {}));
    EXPECT_TRUE(tk.update_toolbar(inside, patch));
    // Having no window is answered with false and not reported, as the sink here would fail the
    // test.
    EXPECT_FALSE(tk.edit_toolbar(detached, {}));
    EXPECT_FALSE(tk.update_toolbar(detached, patch));
    tk.defer_system_gestures(zox_spec::Edges::top() | zox_spec::Edges::bottom());
    tk.set_status_bar_hidden(true);
    EXPECT_EQ(tk.app().deferred_edges, zox_spec::Edges::top() | zox_spec::Edges::bottom());
    EXPECT_TRUE(tk.app().status_bar_hidden);
}

// A replacement takes the old view's place under its parent and shows what it
// showed; the old view is detached and left for the core to release.
TEST(RecordingToolkit, ReplacementViewsTakeTheOldPlace) {
    RecordingToolkit tk(gtest_failure_sink());
    NativeView window = tk.create_window(400, 300);
    NativeView before = tk.realize("zox.label", {}, node(1));
    NativeView field = tk.realize("zox.text_field", std::string("props"), node(2));
    NativeView after = tk.realize("zox.label", {}, node(3));
    for (NativeView v : {before, field, after})
        tk.insert(window, v, tk.children(window).size());
    // Set before the swap so the test can see that it is carried over to the new view.
    tk.set_tooltip(field, "tip");

    // Without the switch, the view stays.
    EXPECT_EQ(tk.set_input_traits(field, {true, false, 8}), std::nullopt);
    tk.answers().replace_on_secure = true;
    EXPECT_EQ(tk.set_input_traits(field, {true, false, 8}), std::nullopt); // secure already
    // The secure flag now goes from true to false, and that change is what brings a new view.
    auto plain = tk.set_input_traits(field, {false, false, 0});
    ASSERT_TRUE(plain.has_value());
    // The log names the new view as the child of the call, so the swap can be followed from the
    // log alone.
    EXPECT_EQ(tk.calls("set_input_traits").back().child, *plain);
    EXPECT_EQ(tk.children(window), (Views{before, *plain, after}));
    EXPECT_EQ(tk.parent(*plain), window);
    EXPECT_EQ(tk.parent(field), std::nullopt);
    EXPECT_EQ(tk.find(field)->replaced_by, *plain);
    EXPECT_EQ(tk.find(*plain)->tooltip, "tip");
    EXPECT_EQ(std::any_cast<std::string>(tk.find(*plain)->props), "props");
    // The node now leads to the new view, so later work on that node must not go to the old one.
    EXPECT_EQ(tk.view_of(node(2)), *plain);
    EXPECT_EQ(tk.detached_views(), Views{field});
    // The replacement keeps the old kind, so this patch is accepted; a mismatch would fail the
    // test through the sink.
    tk.update(*plain, "zox.text_field", 1, {});
    tk.release(field);

    tk.answers().replace_on_selectable = true;
    // A label starts out not selectable, so this is no change and no new view is made, even with
    // the switch on.
    EXPECT_EQ(tk.set_selectable(before, false), std::nullopt); // unchanged flag
    auto selectable = tk.set_selectable(before, true);
    ASSERT_TRUE(selectable.has_value());
    EXPECT_EQ(tk.children(window), (Views{*selectable, *plain, after}));
    EXPECT_TRUE(tk.find(*selectable)->selectable);
    EXPECT_TRUE(tk.failures().empty());
}

TEST(RecordingToolkit, FrameRequestsWaitForTheTick) {
    RecordingToolkit tk(gtest_failure_sink());
    NativeView window = tk.create_window(400, 300);
    NativeView a = tk.realize("zox.canvas", {}, node(1));
    tk.insert(window, a, 0);
    std::vector<std::string> seen;
    // The lambdas hold `seen` and the toolkit by reference, so both must still exist when the
    // ticks below run them.
    tk.request_frame(a, [&](zox_spec::FrameStamp stamp) {
        seen.push_back("a " + std::to_string(stamp.timestamp));
        // Asked from inside a frame: waits for the next one.
        tk.request_frame(
            a, [&](zox_spec::FrameStamp s) { seen.push_back("again " + std::to_string(s.timestamp)); });
    });
    tk.request_frame(window, [&](zox_spec::FrameStamp) { seen.push_back("window"); });
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(tk.pending_frames(), 2u);
    // Returns how many callbacks ran. The request made inside the first one is left for the next
    // tick, so this is 2 and not 3, and a callback that keeps asking cannot make one tick run
    // forever.
    EXPECT_EQ(tk.tick({std::nullopt, 1.0}), 2u);
    // Callbacks run in the order they were requested. std::to_string writes six decimals, so 1.0
    // reads as 1.000000.
    EXPECT_EQ(seen, (std::vector<std::string>{"a 1.000000", "window"}));
    EXPECT_EQ(tk.tick({std::nullopt, 2.0}), 1u);
    EXPECT_EQ(seen.back(), "again 2.000000");
    EXPECT_EQ(tk.tick(), 0u);

    // A view released before its frame never hears of it.
    NativeView b = tk.realize("zox.canvas", {}, node(2));
    bool called = false;
    tk.request_frame(b, [&](zox_spec::FrameStamp) { called = true; });
    // Releasing the view also drops its waiting request, which is why the next tick counts 0.
    tk.release(b);
    EXPECT_EQ(tk.tick(), 0u);
    EXPECT_FALSE(called);
    EXPECT_TRUE(tk.failures().empty());
}

TEST(RecordingToolkit, SendRunsTheSinkInsideThePanicGuard) {
    // Created before the events are sent so that it catches the message logged for the contained
    // panic.
    zox_process::testing::LogCapture logs;
    RecordingToolkit tk(gtest_failure_sink());
    NativeView label = tk.realize("zox.label", {}, node(4));
    std::vector<std::pair<NodeId, Event>> got;
    tk.set_event_sink([&](NodeId n, Event e) {
        if (e.is<Event::Submit>())
            throw zox_process::Panic("handler broke");
        got.emplace_back(n, std::move(e));
    });
    tk.send(node(1), Event{Event::Toggle{true}});
    tk.send(node(1), Event{Event::Submit{}}); // contained: the test goes on
    // Finds the node from the view's record, so the event arrives for node(4) although just the
    // view was named.
    tk.send_to(label, Event{Event::Tap{}});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<NodeId, Event>{node(1), Event{Event::Toggle{true}}}));
    EXPECT_EQ(got[1].first, node(4));
    EXPECT_EQ(logs.count("panic contained at an FFI boundary: handler broke"), 1u);
    // All three are logged, including the one whose handler panicked and the one addressed by
    // view.
    EXPECT_EQ(tk.count("send"), 3u);
    EXPECT_TRUE(tk.failures().empty());
}

TEST(RecordingToolkit, WithoutASinkAMisuseAborts) {
    // In this style the child process runs the test binary again from the start instead of
    // continuing from a fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so the abort does not end this one. The text is a pattern
    // matched against what the child writes to its error output.
    EXPECT_DEATH(
        {
            RecordingToolkit tk;
            tk.update(NativeView{5}, "zox.label", {}, {});
        },
        "update: unknown view 5");
}
