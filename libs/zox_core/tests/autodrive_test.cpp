// Automation scripts against a tree over the recording toolkit: each command
// reaches its element as the synthetic events of a user, snapshots land in
// their files, and whatever cannot be done is logged and passed over.
#include "tree_support.h"

#include "zox_core/autodrive/autodrive.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/layout/layout.h"
#include "zox_core/testing/gtest_failure_sink.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

namespace zox_core {
namespace {

using zox_geometry::Point;
using zox_geometry::Rect;
using zox_geometry::Size;
using zox_spec::Event;
using zox_spec::GesturePhase;

// Places every child at one rectangle.
struct PlaceAt final : layout::Layout {
    // Used as it is for each child, so neither the bounds given to place() nor the measured size
    // has any effect.
    Rect rect;
    explicit PlaceAt(Rect r) : rect(r) {}
    // The empty size is harmless because place() does not look at it.
    Size measure(layout::LayoutOps &, std::span<const RNode>, zox_spec::Proposal) const override {
        return {};
    }
    void place(layout::LayoutOps &ops, std::span<const RNode> children, Rect) const override {
        for (RNode child : children)
            ops.place_child(child, rect);
    }
};

// A recording toolkit whose window snapshot is the test's bytes when it has any.
class ShotToolkit final : public testing::RecordingToolkit {
public:
    using RecordingToolkit::RecordingToolkit;
    // Empty by default, in which case the snapshot is whatever the recording toolkit answers.
    std::optional<std::vector<std::uint8_t>> png;
    std::expected<std::vector<std::uint8_t>, std::string>
    snapshot_window(zox_spec::NativeView root) override {
        // The base is called even when its answer is dropped, so the toolkit still gets to see the
        // request.
        auto recorded = RecordingToolkit::snapshot_window(root);
        return png ? std::expected<std::vector<std::uint8_t>, std::string>(*png) : recorded;
    }
};

class Autodrive : public ::testing::Test {
protected:
    void SetUp() override {
        toolkit_ = std::make_unique<ShotToolkit>(testing::gtest_failure_sink());
        zox_spec::NativeView view = toolkit_->create_window(400, 300);
        // The sink has to be in place before a script runs, because it is how native events reach
        // the queue of the core and, from there, the handlers of the elements.
        toolkit_->set_event_sink(
            [](zox_spec::NodeId node, Event e) { enqueue_native_event(node, std::move(e)); });
        auto tree = std::make_unique<Tree>(*toolkit_, view, 400, 300);
        // The root is read before the move, since the tree pointer is empty once install_tree has
        // taken it.
        root_ = tree->root_node();
        install_tree(std::move(tree));
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("zox-autodrive-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // Has to run while toolkit_ is still alive, as the installed tree was built over it and
        // the fixture's members are destroyed after TearDown.
        prepare_remount();
        std::filesystem::remove_all(folder_);
    }

    // A node with an element id whose events are recorded; laid out at `frame`
    // when given, else never laid out (so without a frame).
    RNode element(std::string id, std::optional<Rect> frame = Rect{10, 20, 120, 40},
                  std::string_view kind = "zox.button") {
        // With a frame, the node goes under a holder whose layout puts it exactly there. Without
        // one it hangs directly from the root and no layout is run for it.
        RNode holder =
            frame ? BuildCx(root_).layout_only(std::make_shared<PlaceAt>(*frame), {}, false) : root_;
        RNode node = test::leaf(holder, kind);
        with_tree([&](TreeOps &t) {
            t.set_id(node, id);
            // The id is captured by value because the handler outlives this call. Events go to one
            // shared list, tagged with the id, so the order across elements can be checked too.
            t.on_event(node, std::make_shared<const std::function<void(const Event &)>>(
                                 [this, id](const Event &e) { events_.emplace_back(id, e); }));
            if (frame) {
                // The frame exists only after a layout pass, and tap and drag read it, so the pass
                // is run here instead of being left for a later frame.
                t.mark_layout_dirty();
                t.layout_if_needed();
            }
        });
        return node;
    }
    // Keeps the order of arrival, so a drag can be compared phase by phase.
    std::vector<Event> events_of(const std::string &id) const {
        std::vector<Event> out;
        for (const auto &[who, e] : events_)
            if (who == id)
                out.push_back(e);
        return out;
    }

    std::unique_ptr<ShotToolkit> toolkit_;
    RNode root_;
    std::filesystem::path folder_;
    std::vector<std::pair<std::string, Event>> events_;
};

TEST_F(Autodrive, EachVerbSendsItsEvents) {
    element("go");
    element("slider");
    element("check");
    element("list");
    const Point c{60, 20}; // the centre of a 120 × 40 frame, in its own coordinates
    struct Case {
        const char *script;
        std::string id;
        std::vector<Event> events;
    };
    // A drag starts at the centre and adds its offsets: 60 + 10 = 70 and 20 - 5.5 = 14.5. If
    // either offset is missing or unreadable both become 0, so 3:x does not move by 3. An
    // unreadable value falls back to 0 and an unreadable selection to -1, and a toggle is on for
    // the exact word true alone. An empty argument after the colon still sends the fallback, but
    // without that colon nothing is sent.
    const std::vector<Case> cases = {
        {"go:tap", "go", {Event::TapAt{c}}},
        {"go:press", "go", {Event::Tap{}}},
        {"go:tap:ignored", "go", {Event::TapAt{c}}},
        {"go:drag:10:-5.5",
         "go",
         {Event::Drag{c, {0, 0}, GesturePhase::Began},
          Event::Drag{{70, 14.5}, {10, -5.5}, GesturePhase::Changed},
          Event::Drag{{70, 14.5}, {10, -5.5}, GesturePhase::Ended}}},
        {"go:drag",
         "go",
         {Event::Drag{c, {0, 0}, GesturePhase::Began}, Event::Drag{c, {0, 0}, GesturePhase::Changed},
          Event::Drag{c, {0, 0}, GesturePhase::Ended}}},
        {"go:drag:3:x",
         "go",
         {Event::Drag{c, {0, 0}, GesturePhase::Began}, Event::Drag{c, {0, 0}, GesturePhase::Changed},
          Event::Drag{c, {0, 0}, GesturePhase::Ended}}},
        {"slider:value:0.25", "slider", {Event::ValueChanging{0.25}}},
        {"slider:value:+3e2", "slider", {Event::ValueChanging{300}}},
        {"slider:value:nan", "slider", {Event::ValueChanging{0}}},
        {"slider:value:inf", "slider", {Event::ValueChanging{0}}},
        {"slider:value:1.5x", "slider", {Event::ValueChanging{0}}},
        {"slider:value:", "slider", {Event::ValueChanging{0}}},
        {"check:toggle:true", "check", {Event::Toggle{true}}},
        {"check:toggle:True", "check", {Event::Toggle{false}}},
        {"check:toggle:", "check", {Event::Toggle{false}}},
        {"list:select:3", "list", {Event::Select{3}}},
        {"list:select:+4", "list", {Event::Select{4}}},
        {"list:select:-2", "list", {Event::Select{-2}}},
        {"list:select:x", "list", {Event::Select{-1}}},
        {"list:select:", "list", {Event::Select{-1}}},
        {"list:select:2.0", "list", {Event::Select{-1}}},
        {"list:select:+-1", "list", {Event::Select{-1}}},
        {"list:select:99999999999999999999", "list", {Event::Select{-1}}},
        // Commands that do nothing: only an id, an unknown verb, a verb without its argument.
        {"go", "go", {}},
        {"go:", "go", {}},
        {"go:jump", "go", {}},
        {"slider:value", "slider", {}},
        {"list:select", "list", {}},
        {"check:toggle", "check", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        // The elements live through the whole table, so the list is emptied to let each row see
        // its own events.
        events_.clear();
        // No pump is called here, so the events must have been delivered by the time autodrive
        // returns.
        autodrive(c.script);
        EXPECT_EQ(events_of(c.id), c.events);
        // The total must match as well; events_of alone would miss one sent to the wrong element.
        EXPECT_EQ(events_.size(), c.events.size());
    }
}

TEST_F(Autodrive, CommandsRunInOrderAndEmptyOnesAreSkipped) {
    element("a");
    element("b");
    // Leading, doubled and trailing semicolons give empty commands, which leaves three real ones
    // to run in the order written.
    autodrive(";a:press;;b:select:1;;;a:toggle:true;");
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_[0], (std::pair<std::string, Event>{"a", Event::Tap{}}));
    EXPECT_EQ(events_[1], (std::pair<std::string, Event>{"b", Event::Select{1}}));
    EXPECT_EQ(events_[2], (std::pair<std::string, Event>{"a", Event::Toggle{true}}));
}

TEST_F(Autodrive, TapAndDragNeedAFrame) {
    element("loose", std::nullopt);
    // Confirms the starting point: the element can be found by its id but has no frame to take a
    // centre from.
    ASSERT_FALSE(with_tree([&](TreeOps &t) { return t.node_frame(*t.find_by_id("loose")); }));
    // Tap and drag are passed over, while press needs no position and still arrives.
    autodrive("loose:tap;loose:drag:1:1;loose:press");
    EXPECT_EQ(events_of("loose"), (std::vector<Event>{Event::Tap{}}));
}

TEST_F(Autodrive, TextGoesToAFieldAsItsTextAndToOthersAsANamedEvent) {
    // A label is no text field, so it hears the text twice: as a named custom event, then as
    // Input. The text is all that follows the second colon, so a:b c arrives unbroken.
    element("label", Rect{0, 0, 10, 10}, "zox.label");
    autodrive("label:text:a:b c");
    EXPECT_EQ(events_of("label"),
              (std::vector<Event>{Event::Custom{"zox:synthesized-text", "a:b c", 0}, Event::Input{"a:b c"}}));
}

TEST_F(Autodrive, AnUnknownIdIsLoggedAndTheScriptGoesOn) {
    zox_process::testing::LogCapture logs;
    element("there");
    // Two of the three ids do not exist. Each gives one warning, with quotes inside the id escaped
    // in the message, and the last command still runs.
    autodrive("gone:tap;\"odd\":press;there:press");
    std::vector<zox_process::testing::CapturedRecord> records = logs.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, zox_process::log::Level::Warn);
    EXPECT_EQ(records[0].target, "zox_core");
    EXPECT_EQ(records[0].message, "zox autodrive: id \"gone\" not found");
    EXPECT_EQ(records[1].message, "zox autodrive: id \"\\\"odd\\\"\" not found");
    EXPECT_EQ(events_of("there"), (std::vector<Event>{Event::Tap{}}));
}

// Reads raw bytes, with no newline translation. A file that cannot be opened gives an empty
// string, which then fails the comparison in the caller.
std::string file_text(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Autodrive, AShotIsWrittenWholeToAPathWithColons) {
    element("go");
    // The zero byte in the middle would show a write that treats the data as a C string. For the
    // same reason the expected strings are built with an explicit length of 7.
    toolkit_->png = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 1, 2};
    std::filesystem::path path = folder_ / "shot:one:2.png";
    std::filesystem::path stale = folder_ / "old.png";
    // The temporary stream closes at the end of the statement, so the long text is on disk before
    // the script runs. Being longer than 7 bytes, it would leave a tail if the file were not cut
    // short.
    std::ofstream(stale) << "a much longer earlier file";
    // For a shot, everything up to the next semicolon is the path, colons included, unlike the
    // other commands, which split at them.
    autodrive("shot:" + path.string() + ";go:press;shot:" + stale.string());
    EXPECT_EQ(file_text(path), std::string("\x89PNG\0\1\2", 7));
    EXPECT_EQ(file_text(stale), std::string("\x89PNG\0\1\2", 7)); // replaced, not overlaid
    EXPECT_EQ(events_of("go"), (std::vector<Event>{Event::Tap{}}));
}

TEST_F(Autodrive, AFailedSnapshotOrWriteIsLoggedAndTheScriptGoesOn) {
    zox_process::testing::LogCapture logs;
    element("go");
    // The parent folder does not exist, so opening the file fails; the last check makes sure that
    // the folder is not created on the way.
    std::filesystem::path missing = folder_ / "no such folder" / "a:b.png";
    // With png still empty the snapshot itself fails, so no write is tried and the first message
    // is about the content, not the path.
    autodrive("shot:" + missing.string() + ";go:press"); // the recording toolkit has no content to show
    toolkit_->png = std::vector<std::uint8_t>{1, 2, 3};
    // Now there are bytes to write, and both writes fail for different reasons: a missing parent
    // first, then a path that is a directory. The press between them shows that the script carries
    // on.
    autodrive("shot:" + missing.string() + ";go:press;shot:" + folder_.string());
    std::vector<std::string> messages = logs.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "zox autodrive: snapshot failed: no window content");
    EXPECT_EQ(messages[1], "zox autodrive: could not write snapshot to \"" + missing.string() +
                               "\": No such file or directory");
    EXPECT_EQ(messages[2],
              "zox autodrive: could not write snapshot to \"" + folder_.string() + "\": Is a directory");
    for (const zox_process::testing::CapturedRecord &r : logs.records()) {
        EXPECT_EQ(r.level, zox_process::log::Level::Warn);
        EXPECT_EQ(r.target, "zox_core");
    }
    EXPECT_EQ(events_of("go"), (std::vector<Event>{Event::Tap{}, Event::Tap{}}));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(ScriptNumbers, FiniteDecimalsAndWholeIntegersOnly) {
    struct Case {
        const char *text;
        std::optional<double> number;
        std::optional<std::int64_t> integer;
    };
    // Each text goes through both parsers. One leading sign is accepted, but a second sign,
    // spaces, hex and the names of non-finite numbers are refused, and so is 1e400, which is too
    // large for a double. The two longest rows both round to 2^63 as doubles, while as integers
    // the first is the int64 maximum and the second, one more, has no value. 1e3 is a whole
    // number, but its exponent form is not accepted as an integer.
    const Case cases[] = {
        {"0", 0.0, 0},
        {"-7", -7.0, -7},
        {"+7", 7.0, 7},
        {"1.5", 1.5, std::nullopt},
        {".5", 0.5, std::nullopt},
        {"1e3", 1000.0, std::nullopt},
        {"9223372036854775807", 9223372036854775807.0, std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", 9223372036854775808.0, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"-inf", std::nullopt, std::nullopt},
        {"infinity", std::nullopt, std::nullopt},
        {"1e400", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"++1", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parse_script_number(c.text), c.number) << c.text;
        EXPECT_EQ(parse_script_integer(c.text), c.integer) << c.text;
    }
}

} // namespace
} // namespace zox_core
