// The page's requests as the native side answers them.
#include "editor_fixture.h"

#include "zoxapp/files/open.h"
#include "zoxapp/protocol/protocol.h"

#include "zox_core/build/piece.h"
#include "zox_part_preferences/native/preferences.h"

namespace zoxapp::test {
namespace {

using files::FileUrl;
using zox_core::windows::WindowHandle;

// Drives protocol::handle with the fixture's page and file list and checks the value or error word
// that comes back. Requests that end on their own go through ask; "open" waits for the file panel,
// so the tests start it, turn the loop until the panel waits, answer it and turn again until the
// result is there. The page, the records and the recent list are shared by the requests of one
// test, so their order matters.
class Protocol : public EditorTest {
protected:
    // Runs the request to its end within the call, so it suits only requests that do not wait for
    // a panel answer.
    protocol::Answer ask(std::string method, json value, std::optional<WindowHandle> window = std::nullopt) {
        return run(protocol::handle(page, files, window, std::move(method), std::move(value)));
    }
    // A success is turned into text as well, so a comparison with an error word fails showing the
    // value instead of reading an error that is not there.
    static std::string error_of(const protocol::Answer &a) {
        return a ? "(answered " + a->dump() + ")" : a.error();
    }
    // A second window of the tree, so its title reaches the toolkit.
    WindowHandle window() {
        auto content = std::make_shared<const std::function<zox_core::AnyPiece()>>([] {
            return zox_core::AnyPiece(
                zox_core::PieceFn([](zox_core::BuildCx cx) { return cx.leaf("zox.text", {}); }));
        });
        zox_spec::WindowOptions options{};
        options.width = 300;
        options.height = 200;
        options.title = "Before";
        auto handle = zox_core::windows::open_window(content, options);
        EXPECT_TRUE(handle);
        return *handle;
    }
    // Gives the title of the first toolkit window that has a root, or an empty string when there
    // is none.
    std::string title() {
        for (const auto &w : toolkit().windows())
            if (w.root != 0)
                return w.title;
        return {};
    }
};

// A JSON text whose compact form is exactly n bytes: {"t":"xxx…"} has 8 bytes around the text.
json settings_of(std::size_t n) {
    // n must be at least 8, or the unsigned subtraction wraps around. An 'x' needs no escape, so
    // 8192 gives 8184 of them and 8192 bytes in all.
    return json{{"t", std::string(n - 8, 'x')}};
}

// The limit is inclusive: 8192 bytes are stored, 8193 are refused as a whole and not cut.
TEST_F(Protocol, SettingsAreStoredUpTo8192BytesOfCompactJson) {
    // Checks the helper itself, so that the two sizes below really lie on either side of the
    // limit.
    ASSERT_EQ(settings_of(8192).dump().size(), 8192u);
    ASSERT_TRUE(ask("settings", settings_of(8192)));
    EXPECT_EQ(zox_part_preferences::get(files::kSettingsKey), settings_of(8192).dump());
    auto over = ask("settings", settings_of(8193));
    EXPECT_EQ(error_of(over), "Settings");
    EXPECT_EQ(zox_part_preferences::get(files::kSettingsKey), settings_of(8192).dump())
        << "the stored value stays";
    // Written as the JSON writer prints it: compact, members sorted.
    ASSERT_TRUE(ask("settings", json::parse(R"({"wrap": true, "theme": "sepia", "size": 15})")));
    EXPECT_EQ(zox_part_preferences::get(files::kSettingsKey), R"({"size":15,"theme":"sepia","wrap":true})");
}

TEST_F(Protocol, TheTitleTakesTheFirst255CharactersOfAText) {
    std::string long_title;
    for (int i = 0; i < 300; ++i)
        long_title += "\xC3\xA9"; // two bytes each
    // The title is read back from the toolkit, so the request needs a real window to name.
    const WindowHandle window = this->window();
    ASSERT_EQ(title(), "Before");
    auto r = ask("title", long_title, window);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, json(nullptr));
    // 255 characters of two bytes each are 510 bytes; a limit counted in bytes would stop at 255,
    // in the middle of a character.
    EXPECT_EQ(title(), long_title.substr(0, 510));
    ASSERT_TRUE(ask("title", 42, window));
    EXPECT_EQ(title(), long_title.substr(0, 510)) << "a number changes nothing";
    struct Case {
        std::string text;
        std::size_t limit;
        std::string want;
    };
    // The limit counts code points: "a…z" cut to 2 keeps 1 + 3 bytes, and the four-byte emoji
    // counts as one. A limit beyond the end gives the text as it is.
    for (const auto &c : {Case{"abc", 2, "ab"}, Case{"a\xE2\x80\xA6z", 2, "a\xE2\x80\xA6"}, Case{"", 5, ""},
                          Case{"\xF0\x9F\x98\x80!", 1, "\xF0\x9F\x98\x80"}})
        EXPECT_EQ(protocol::first_characters(c.text, c.limit), c.want);
}

TEST_F(Protocol, RecentNeedsANonNegativeIndexWithinTheList) {
    write_file(dir / "r.txt", "r");
    // Nothing is remembered yet, so even index 0 is out of range.
    for (json index : {json(0), json(-1), json(1.5), json("0"), json(nullptr)}) {
        SCOPED_TRACE(index.dump());
        EXPECT_EQ(error_of(ask("recent", index)), "Open");
    }
    // With one entry, 0 is the only valid index and 1 is the first one past the end.
    files->remember(FileUrl((dir / "r.txt").string()));
    for (json index : {json(1), json(-1), json(1.5), json("0")})
        EXPECT_EQ(error_of(ask("recent", index)), "Open") << index.dump();
    auto r = ask("recent", 0);
    ASSERT_TRUE(r) << error_of(r);
    // Exactly one "open" reached the page, so the refused requests above sent it nothing.
    EXPECT_EQ(page->methods(), (std::vector<std::string>{"open"}));
}

TEST_F(Protocol, ForgetDropsTheRecordButNotTheRecentEntry) {
    write_file(dir / "f.txt", "f");
    ASSERT_TRUE(run(files::open(files, page, FileUrl((dir / "f.txt").string()))));
    // A text or a negative number is no id: the request fails and record 1 stays. An unknown but
    // well-formed id, such as 9 below, is answered with null.
    EXPECT_EQ(error_of(ask("forget", "1")), "Invalid");
    EXPECT_EQ(error_of(ask("forget", -1)), "Invalid");
    EXPECT_TRUE(files->entries.contains(1));
    auto unknown = ask("forget", 9);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(*unknown, json(nullptr));
    ASSERT_TRUE(ask("forget", 1));
    EXPECT_TRUE(files->entries.empty());
    // The recent list is kept apart from the records; "clear" is what empties it.
    EXPECT_EQ(files->recent(), (std::vector<std::string>{(dir / "f.txt").string()}));
    ASSERT_TRUE(ask("clear", nullptr));
    EXPECT_TRUE(files->recent().empty());
}

TEST_F(Protocol, ReopeningTheOldestThroughThePanelAfterForgettingItMovesItToTheFront) {
    std::vector<std::string> paths;
    for (int i = 1; i <= 11; ++i) {
        paths.push_back((dir / ("f" + std::to_string(i) + ".txt")).string());
        write_file(paths.back(), "file " + std::to_string(i));
    }
    auto opened = start(protocol::handle(page, files, std::nullopt, "open", nullptr));
    turn_until([&] { return panel_waiting(); });
    answer_panel(paths);
    turn_until([&] { return opened->has_value(); });
    ASSERT_TRUE(**opened);
    auto recent = files->recent();
    // Eleven files were opened and ten are kept, newest first: paths[10] leads, paths[0] has
    // dropped out and paths[1] is the oldest left.
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), paths[10]);
    EXPECT_EQ(recent.back(), paths[1]);
    // Ids count from 1 in the order of opening, so id 2 is paths[1].
    ASSERT_TRUE(ask("forget", 2));
    auto again = start(protocol::handle(page, files, std::nullopt, "open", nullptr));
    turn_until([&] { return panel_waiting(); });
    answer_panel({paths[1]});
    turn_until([&] { return again->has_value(); });
    ASSERT_TRUE(**again);
    recent = files->recent();
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), paths[1]);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), paths[1]), 1);
    // Ids 1 to 11 went to the first round; the forgotten file gets a new one, 12, and not its old
    // 2.
    EXPECT_EQ(files->last_id, 12u);
}

TEST_F(Protocol, OpenStopsAtTheFirstFileThatFails) {
    write_file(dir / "a.txt", "a");
    // The explicit length is needed: a bare "\0" would make an empty string and so an empty file.
    write_file(dir / "b.bin", std::string("\0", 1));
    write_file(dir / "c.txt", "c");
    auto opened = start(protocol::handle(page, files, std::nullopt, "open", nullptr));
    turn_until([&] { return panel_waiting(); });
    answer_panel({(dir / "a.txt").string(), (dir / "b.bin").string(), (dir / "c.txt").string()});
    turn_until([&] { return opened->has_value(); });
    EXPECT_EQ(error_of(**opened), "Open");
    // The file before the failing one stays open and remembered; c.txt, after it, is not reached.
    EXPECT_EQ(files->recent(), (std::vector<std::string>{(dir / "a.txt").string()}));

    // An empty choice is a cancelled panel, which answers null and is no error.
    auto cancelled = start(protocol::handle(page, files, std::nullopt, "open", nullptr));
    turn_until([&] { return panel_waiting(); });
    answer_panel({});
    turn_until([&] { return cancelled->has_value(); });
    ASSERT_TRUE(**cancelled);
    EXPECT_EQ(***cancelled, json(nullptr));
}

TEST_F(Protocol, UnknownMethodsAndAGoneChannel) {
    EXPECT_EQ(error_of(ask("print", nullptr)), "UnknownMethod");
    // The missing page is noticed before the method is looked at: "print" gives "Disposed" here,
    // not "UnknownMethod".
    for (const char *method : {"title", "settings", "open", "save", "clear", "print"}) {
        auto r = run(protocol::handle(nullptr, files, std::nullopt, method, nullptr));
        EXPECT_EQ(error_of(r), "Disposed") << method;
    }
    // "open" gave up before it asked for a panel.
    EXPECT_FALSE(panel_waiting());
}

} // namespace
} // namespace zoxapp::test
