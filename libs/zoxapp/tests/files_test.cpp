// The document registry, its page streams, and opening and delivering files.
#include "editor_fixture.h"

#include "zoxapp/files/open.h"
#include "zoxapp/root/deliver.h"

#include "zox_process/testing/log_capture.h"

#include "zox_part_preferences/native/preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoxapp::test {
namespace {

using files::FileUrl;
using files::Fingerprint;

// Feeds the document registry page streams and file paths, then checks both the registry's own
// state and what reached the page. Chunks go through files::receive, whose bytes gather in `save`
// or `recovery` until an empty end chunk completes them. Opening writes real files under `dir`,
// runs files::open or deliver, and reads the result from the page's recorded streams and calls.
// Registry state such as last_id, entries and the recent list carries on from one open to the next
// within a test, so later expectations depend on the opens before them.
class Files : public EditorTest {};

// --- streams ---------------------------------------------------------------------------------------

TEST_F(Files, AChunkOutOfOrderIsRefusedAndTheStreamMustStartAgain) {
    struct Case {
        const char *what;
        std::uint64_t id, offset;
        std::string data;
        bool end;
    };
    // After "abc" the stream can only go on with id 1 at offset 3. Each row breaks one rule:
    // offset 5 leaves a gap, offset 1 overlaps, id 2 has the right offset but the wrong stream, an
    // empty chunk must be the end, and the end must carry no bytes.
    const Case cases[] = {
        {"skips ahead", 1, 5, "xyz", false},
        {"repeats an offset", 1, 0 + 1, "bc", false}, // after "abc", offset 1 again
        {"comes from another stream", 2, 3, "def", false},
        {"is empty but not the end", 1, 3, "", false},
        {"carries bytes and ends", 1, 3, "def", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended with a complete "new", so the stream is cleared first.
        files->save = {};
        ASSERT_TRUE(files::receive(*files, chunk("save", 1, 0, "abc", false)));
        auto r = files::receive(*files, chunk("save", c.id, c.offset, c.data, c.end));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), "Invalid");
        // A refusal throws away the "abc" already accepted and sets the stream id back to 0, so
        // half a text can never be completed by later chunks.
        EXPECT_EQ(files->save.bytes, "");
        EXPECT_EQ(files->save.stream, 0u);
        EXPECT_FALSE(files->save.complete);
        // Going on where it was is refused too; a fresh start is taken.
        EXPECT_FALSE(files::receive(*files, chunk("save", 1, 3, "def", false)));
        // The same id 1 may be used again, as offset 0 is what makes it a new start. The end chunk
        // then has to stand at offset 3, the length of "new".
        EXPECT_TRUE(files::receive(*files, chunk("save", 1, 0, "new", false)));
        EXPECT_TRUE(files::receive(*files, chunk("save", 1, 3, "", true)));
        EXPECT_EQ(files->save.bytes, "new");
        EXPECT_TRUE(files->save.complete);
    }
}

TEST_F(Files, ChunksAfterTheEndAndUnknownStreamsAreRefused) {
    stream("save", "done");
    // Offset 4 is just past the four bytes of "done", so the position is not what makes this chunk
    // wrong.
    EXPECT_FALSE(files::receive(*files, chunk("save", 1, 4, "more", false)));
    auto notes = files::receive(*files, chunk("notes", 1, 0, "x", false));
    ASSERT_FALSE(notes);
    EXPECT_EQ(notes.error(), "Invalid");
}

TEST_F(Files, StreamsAreRefusedAtTheChunkThatPassesTheirLimit) {
    struct Case {
        const char *name;
        std::size_t limit;
    };
    // The limits are 32 MiB for a save and 256 KiB for a recovery. Two halves, for a recovery
    // 131,072 bytes each, fill the stream exactly and are taken; the single byte at offset 262,144
    // is the first one over.
    for (const Case c : {Case{"save", 33'554'432}, Case{"recovery", 262'144}}) {
        SCOPED_TRACE(c.name);
        const std::string block(c.limit / 2, 'a');
        ASSERT_TRUE(files::receive(*files, chunk(c.name, 4, 0, block, false)));
        ASSERT_TRUE(files::receive(*files, chunk(c.name, 4, block.size(), block, false)));
        EXPECT_FALSE(files::receive(*files, chunk(c.name, 4, c.limit, "b", false)));
        // Exactly at the limit is fine.
        files->save = {};
        files->recovery = {};
    }
    // The loop above never ends a full stream; this one does, and 33,554,432 bytes still complete.
    stream("save", std::string(33'554'432, 'z'), 9, 1 << 20);
    EXPECT_TRUE(files->save.complete);
}

TEST_F(Files, ACompleteRecoveryIsStoredAndAnEmptyOneRemovesIt) {
    ASSERT_TRUE(files::receive(*files, chunk("recovery", 3, 0, "unsaved ", false)));
    // Offsets count bytes, not characters: "unsaved " takes 8 and the next chunk 5, because its
    // last letter is two bytes long, so the end belongs at 13.
    ASSERT_TRUE(files::receive(*files, chunk("recovery", 3, 8, "caf\xC3\xA9", false)));
    EXPECT_FALSE(zox_part_preferences::get(files::kRecoveryKey)) << "stored before the end";
    ASSERT_TRUE(files::receive(*files, chunk("recovery", 3, 13, "", true)));
    const std::string id = files->instance->id();
    // Recoveries are stored under the id of the instance that wrote them, which is why the
    // expected map has one entry with this instance's id.
    EXPECT_EQ(stored_recovery(), (files::RecoveryEntries{{id, {"unsaved caf\xC3\xA9"}}}));
    EXPECT_EQ(files->recovery.bytes, "") << "the text is taken out";

    // The lone E9 byte is no UTF-8, yet the chunk is taken: the text is checked as a whole when
    // the end arrives. The failed end leaves the recovery stored earlier as it was.
    auto latin1 = files::receive(*files, chunk("recovery", 4, 0, "caf\xE9", false));
    ASSERT_TRUE(latin1);
    auto end = files::receive(*files, chunk("recovery", 4, 4, "", true));
    ASSERT_FALSE(end);
    EXPECT_EQ(end.error(), "Invalid");
    EXPECT_EQ(stored_recovery(), (files::RecoveryEntries{{id, {"unsaved caf\xC3\xA9"}}}));

    // An end at offset 0 is a complete stream without text. The preference key itself goes, rather
    // than staying with an empty entry.
    ASSERT_TRUE(files::receive(*files, chunk("recovery", 5, 0, "", true)));
    EXPECT_FALSE(zox_part_preferences::contains(files::kRecoveryKey));
}

// --- the registry ----------------------------------------------------------------------------------

TEST_F(Files, TheRecentListKeepsTenNewestFirstWithoutDuplicates) {
    // Eleven different files are one too many, so f1, the oldest, falls off and f11 down to f2
    // remain.
    for (int i = 1; i <= 11; ++i)
        files->remember(FileUrl("/docs/f" + std::to_string(i) + ".txt"));
    std::vector<std::string> want;
    for (int i = 11; i >= 2; --i)
        want.push_back("/docs/f" + std::to_string(i) + ".txt");
    EXPECT_EQ(files->recent(), want);
    // f2 stood last in the list. Remembering it again moves it to the front instead of adding a
    // second copy, so the size stays ten.
    files->remember(FileUrl("/docs/f2.txt"));
    EXPECT_EQ(files->recent().front(), "/docs/f2.txt");
    EXPECT_EQ(files->recent().size(), 10u);
    files->remember(FileUrl("/"));
    EXPECT_EQ(files->recent().front(), "/docs/f2.txt") << "a location without a file name is not remembered";
}

// --- opening ---------------------------------------------------------------------------------------

TEST_F(Files, OnlyUtf8TextUpTo32MiBWithoutZeroBytesOpens) {
    struct Case {
        const char *what;
        std::string bytes;
        bool opens;
    };
    // The zero byte case gives its length, 9, because a string built from the bare literal would
    // stop at the zero and pass as plain "line". The broken sequence is the first two bytes of a
    // three-byte character.
    const Case cases[] = {
        {"exactly 33,554,432 bytes", std::string(33'554'432, 'a'), true},
        {"one byte more", std::string(33'554'433, 'a'), false},
        {"a zero byte", std::string("line\0more", 9), false},
        {"Latin-1", "caf\xE9", false},
        {"a broken sequence", "\xE2\x82", false},
        {"the empty file", "", true},
        {"UTF-8", "caf\xC3\xA9 \xE2\x80\xA6", true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own path: opening a file that is already open would only activate it
        // and send no text.
        const fs::path path = dir / ("doc" + std::to_string(++n) + ".txt");
        write_file(path, c.bytes);
        // Only the page's records are cleared, so that index 0 means this case. The registry keeps
        // counting, hence the id is read from last_id below.
        page->streams.clear();
        page->calls.clear();
        auto r = run(files::open(files, page, FileUrl(path.string())));
        EXPECT_EQ(r.has_value(), c.opens);
        if (c.opens) {
            ASSERT_EQ(page->streams.size(), 1u);
            const auto id = files->last_id;
            // The text travels in a stream named after the id, such as "open1", while the "open"
            // call carries just the id, the name and the recent list.
            EXPECT_EQ(page->streams[0].first, "open" + std::to_string(id));
            EXPECT_EQ(page->streams[0].second, c.bytes);
            ASSERT_EQ(page->calls.size(), 1u);
            EXPECT_EQ(page->calls[0].method, "open");
            EXPECT_EQ(page->calls[0].value,
                      (json{{"id", id}, {"name", path.filename().string()}, {"recent", files->recent()}}));
            EXPECT_EQ(files->entries.at(id).loaded, Fingerprint::of(c.bytes));
        } else {
            EXPECT_EQ(r.error(), "Open");
            EXPECT_TRUE(page->streams.empty());
            EXPECT_TRUE(page->calls.empty());
        }
    }
}

// Opening the same path twice gives no second entry: the page is asked to show the id it already
// has, and neither the text, the recent order nor last_id changes.
TEST_F(Files, OpeningAnOpenFileActivatesItsFirstId) {
    write_file(dir / "a.txt", "a");
    write_file(dir / "b.txt", "b");
    ASSERT_TRUE(run(files::open(files, page, FileUrl((dir / "a.txt").string()))));
    ASSERT_TRUE(run(files::open(files, page, FileUrl((dir / "b.txt").string()))));
    const auto recent = files->recent();
    page->calls.clear();
    page->streams.clear();
    ASSERT_TRUE(run(files::open(files, page, FileUrl((dir / "a.txt").string()))));
    ASSERT_EQ(page->calls.size(), 1u);
    EXPECT_EQ(page->calls[0].method, "activate");
    // a.txt was opened first and got id 1, b.txt got 2.
    EXPECT_EQ(page->calls[0].value, json(1));
    EXPECT_TRUE(page->streams.empty());
    EXPECT_EQ(files->recent(), recent);
    EXPECT_EQ(files->last_id, 2u);

    page->answers["activate"] = [](const json &) -> CallResult {
        return std::unexpected(ChannelError{ChannelError::Kind::Timeout, {}});
    };
    auto r = run(files::open(files, page, FileUrl((dir / "a.txt").string())));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Open");
}

// The page hears only "Open"; the log names the step that failed and why.
TEST_F(Files, AnOpenThatFailsKeepsItsCauseForTheLog) {
    std::filesystem::create_directories(dir / "folder");
    write_file(dir / "big.txt", std::string(33'554'433, 'a'));
    write_file(dir / "latin.txt", "caf\xE9");
    write_file(dir / "fine.txt", "fine");
    struct Case {
        const char *what;
        std::string location;
        bool page_refuses;
        std::string cause;
    };
    const Case cases[] = {
        {"a missing file", (dir / "gone.txt").string(), false,
         "Open: cannot read the file: " + std::string(std::strerror(ENOENT))},
        {"a folder", (dir / "folder").string(), false,
         "Open: cannot read the file: " + std::string(std::strerror(EISDIR))},
        {"too large", (dir / "big.txt").string(), false, "Open: cannot open a file of more than 32 MiB"},
        {"not UTF-8", (dir / "latin.txt").string(), false,
         "Open: cannot open a file that is not UTF-8 text without zero bytes"},
        {"not local", "https://example.org/a.txt", false,
         "Open: cannot read a location that is not a local file"},
        {"the page refuses", (dir / "fine.txt").string(), true,
         "Open: cannot announce the file to the page ("},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.page_refuses)
            page->answers["open"] = [](const json &) -> CallResult {
                return std::unexpected(ChannelError{ChannelError::Kind::Timeout, {}});
            };
        auto r = run(files::open(files, page, FileUrl(c.location)));
        page->answers.erase("open");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), "Open");
        // Only the beginning is compared, because the last case's cause stops at an opening
        // bracket and the channel error's own wording follows it.
        EXPECT_EQ(describe(r.error()).substr(0, c.cause.size()), c.cause);
    }
}

// What a command line names reaches the log with its cause as well as the page.
TEST_F(Files, DeliveryLogsTheCauseOfEachPathThatFails) {
    zox_process::testing::LogCapture capture(zox_process::log::Level::Warn);
    std::filesystem::create_directories(dir / "notes");
    write_file(dir / "latin.txt", "caf\xE9");
    const std::string gone = (dir / "gone.md").string(), notes = (dir / "notes").string(),
                      latin = (dir / "latin.txt").string();
    deliver(files, page, {gone, notes, latin});
    // Each failed path makes one call to the page, so three calls show that delivery has got
    // through the list.
    turn_until([&] { return page->calls.size() == 3; });
    settle();
    // The first two causes differ from those files::open gives for a missing file and a folder:
    // delivery looks at the path before opening it, so they fail there. The Latin-1 file passes
    // that check and fails on its content.
    const std::vector<std::string> expected = {
        "opening `" + gone + "`: Open: cannot look up the path: " + std::strerror(ENOENT),
        "opening `" + notes + "`: Open: cannot open a path that is no regular file",
        "opening `" + latin + "`: Open: cannot open a file that is not UTF-8 text without zero bytes",
    };
    EXPECT_EQ(capture.messages(), expected);
}

// The id is taken and the location remembered before the page has agreed, and a refusal undoes
// only the entry. Ids are therefore not reused after a failure.
TEST_F(Files, AFailedAnnouncementDropsTheEntryButKeepsTheIdUsedAndTheLocationRecent) {
    write_file(dir / "a.txt", "a");
    write_file(dir / "b.txt", "b");
    struct Case {
        const char *what;
        bool refuse_stream;
        ChannelError::Kind kind;
    };
    const Case cases[] = {{"stream refused", true, ChannelError::Kind::Disconnected},
                          {"page answers an error", false, ChannelError::Kind::Remote},
                          {"page is busy", false, ChannelError::Kind::Busy}};
    std::uint64_t before = files->last_id;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        page->refuse_stream = [&](const std::string &) { return c.refuse_stream; };
        page->answers["open"] = [&](const json &) -> CallResult {
            return std::unexpected(ChannelError{c.kind, "no"});
        };
        auto r = run(files::open(files, page, FileUrl((dir / "a.txt").string())));
        ASSERT_FALSE(r);
        EXPECT_EQ(files->last_id, before + 1);
        before = files->last_id;
        EXPECT_TRUE(files->entries.empty());
        EXPECT_EQ(files->recent().front(), (dir / "a.txt").string());
    }
    // Both hooks refer to the loop's `c`, which is gone by now, so they are replaced before the
    // next open can call them.
    page->refuse_stream = [](const std::string &) { return false; };
    page->answers.erase("open");
    ASSERT_TRUE(run(files::open(files, page, FileUrl((dir / "b.txt").string()))));
    // The three failures used up ids 1 to 3.
    EXPECT_EQ(files->last_id, 4u);
    EXPECT_TRUE(files->entries.contains(4));
}

// A bad path in the middle does not stop the ones after it, and the page hears of them in the
// order given. two.bin is refused for its zero byte.
TEST_F(Files, DeliveryOpensEveryGoodPathAndReportsEachBadOne) {
    write_file(dir / "one.md", "# one");
    write_file(dir / "two.bin", std::string("\0\1", 2));
    write_file(dir / "three.rs", "fn main() {}");
    deliver(files, page,
            {(dir / "one.md").string(), (dir / "two.bin").string(), (dir / "three.rs").string()});
    turn_until([&] { return page->calls.size() == 3; });
    settle();
    EXPECT_EQ(page->methods(), (std::vector<std::string>{"open", "error", "open"}));
    EXPECT_EQ(page->calls[1].value, (json{{"key", "open_error"}, {"name", "two.bin"}}));
    EXPECT_EQ(page->calls[0].value["name"], "one.md");
    EXPECT_EQ(page->calls[2].value["name"], "three.rs");
    // A file refused for its content is not remembered, unlike one whose announcement failed.
    EXPECT_EQ(files->recent(),
              (std::vector<std::string>{(dir / "three.rs").string(), (dir / "one.md").string()}));
}

// A command line may name anything: what is not a regular file is named to
// the page without being read (a FIFO's read would never end).
TEST_F(Files, DeliveryNamesEachPathThatIsNoRegularFileWithoutReadingIt) {
    std::filesystem::create_directories(dir / "notes");
    const std::string pipe = (dir / "pipe").string();
    // mkfifo fails when the name already exists, so a pipe left from an earlier run is removed
    // first.
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A reader stuck in the FIFO's open is let go at the end, whatever happened.
    std::shared_ptr<void> release(nullptr, [pipe](void *) {
        int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    write_file(dir / "ok.md", "ok");
    deliver(files, page,
            {(dir / "gone.md").string(), (dir / "notes").string(), pipe, (dir / "ok.md").string()});
    turn_until([&] { return page->calls.size() == 4; });
    settle();
    EXPECT_EQ(page->methods(), (std::vector<std::string>{"error", "error", "error", "open"}));
    const char *names[] = {"gone.md", "notes", "pipe"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(page->calls[i].value, (json{{"key", "open_error"}, {"name", names[i]}})) << names[i];
    EXPECT_EQ(files->recent(), (std::vector<std::string>{(dir / "ok.md").string()}));
}

} // namespace
} // namespace zoxapp::test
