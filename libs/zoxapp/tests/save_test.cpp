// The "save" request: in place only over the bytes the editor loaded, through
// the panel for new documents and copies, and never with a spoiled text.
#include "editor_fixture.h"

#include "zoxapp/files/open.h"
#include "zoxapp/files/save.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zoxapp::test {
namespace {

using files::FileUrl;
using files::Fingerprint;

// Each test works on real files in the fixture's directory. A save takes two steps, as from the
// page: the text is streamed into the registry, then the request names the document and takes that
// text.
class Save : public EditorTest {
protected:
    // Opens a file holding `text` and gives its id.
    std::uint64_t opened(const std::string &name, const std::string &text, fs::perms mode = fs::perms(0644)) {
        const fs::path path = dir / name;
        write_file(path, text);
        // Set after the writing, as a read-only mode could otherwise stop the test's own write.
        fs::permissions(path, mode);
        auto r = run(files::open(files, page, FileUrl(path.string())));
        EXPECT_TRUE(r);
        // Read from the registry, not from the answer, so it is the new document's id only if the
        // open above succeeded.
        return files->last_id;
    }
    files::SaveAnswer save(const std::string &text, json value) {
        // The text has to be complete before the request runs, because the request takes whatever
        // transfer is there.
        stream("save", text);
        return run(files::save_request(files, std::move(value)));
    }
    // Gives a fixed word for success, so an unexpected success shows up as a plain mismatch and
    // error() is never read from a good answer.
    static std::string error_of(const files::SaveAnswer &a) { return a ? std::string("(none)") : a.error(); }
};

TEST_F(Save, InPlaceWritesTheFileAndComparesTheNextSaveWithTheNewText) {
    const auto id = opened("notes.txt", "ab");
    auto first = save("abc", {{"id", id}, {"name", "notes.txt"}, {"copy", false}});
    ASSERT_TRUE(first) << error_of(first);
    EXPECT_EQ(*first, (json{{"id", id}, {"recent", {(dir / "notes.txt").string()}}}));
    EXPECT_EQ(file_text(dir / "notes.txt"), "abc");
    // The entry now stands for "abc". Had it stayed at "ab", the next save would find other bytes
    // on disk and report a conflict.
    EXPECT_EQ(files->entries.at(id).loaded, Fingerprint::of("abc"));
    // The id alone is enough; name and copy may be left out when saving in place.
    auto second = save("abcd", {{"id", id}});
    ASSERT_TRUE(second) << error_of(second);
    EXPECT_EQ(file_text(dir / "notes.txt"), "abcd");
    // The exact listing also shows that no temporary file stayed behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(Save, AFileChangedOnDiskIsAConflictAndStaysAsItIs) {
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> change;
    };
    // The first case writes "XY" over "ab": the length is the same, so comparing sizes would miss
    // it.
    const Case cases[] = {
        {"same length", [](const fs::path &p) { write_file(p, "XY"); }},
        {"longer", [](const fs::path &p) { write_file(p, "ab and more"); }},
        {"removed", [](const fs::path &p) { fs::remove(p); }},
        // A link is saved through, so only what it leads to decides.
        {"a symbolic link to another text now",
         [](const fs::path &p) {
             // The target is written before the link is made, so the link leads to a readable file
             // with other bytes; in the next case the target never exists.
             write_file(p.string() + ".real", "XY");
             fs::remove(p);
             fs::create_symlink(p.string() + ".real", p);
         }},
        {"a symbolic link to nothing now",
         [](const fs::path &p) {
             fs::remove(p);
             fs::create_symlink(p.string() + ".gone", p);
         }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new name per case keeps the files one case leaves behind out of the next.
        const std::string name = "doc" + std::to_string(++n) + ".txt";
        const auto id = opened(name, "ab");
        c.change(dir / name);
        // Taken after the change, so files the change itself made are expected and anything the
        // refused save adds is noticed.
        auto before = dir.names();
        // exists() follows links, so a dangling link counts as missing here and in the check
        // below, and its text is not read.
        std::string held = fs::exists(dir / name) ? file_text(dir / name) : "";
        auto r = save("new text", {{"id", id}});
        EXPECT_EQ(error_of(r), "Conflict");
        EXPECT_EQ(dir.names(), before);
        if (fs::exists(dir / name)) {
            EXPECT_EQ(file_text(dir / name), held);
        }
        // The refused save must not take over the new state of the disk, or a second try would
        // overwrite it.
        EXPECT_EQ(files->entries.at(id).loaded, Fingerprint::of("ab")) << "a conflict persists";
    }
}

TEST_F(Save, ModesDecideWhetherAWriteMayHappenAndAreKept) {
    struct Case {
        const char *what;
        unsigned mode;
        const char *error; // nullptr: saved
    };
    // The two writable modes differ from the 0644 that opened() uses by default, so a file that
    // came back with a standard mode would be caught.
    const Case cases[] = {
        {"read-only", 0444, "Save"}, {"owner and group", 0640, nullptr}, {"private", 0600, nullptr}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "m" + std::to_string(++n) + ".txt";
        const auto id = opened(name, "old", fs::perms(c.mode));
        auto r = save("new", {{"id", id}});
        struct stat st {};
        ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
        // The mask keeps the permission and special bits and drops the file type that st_mode also
        // holds.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.error) {
            EXPECT_EQ(error_of(r), c.error);
            EXPECT_EQ(file_text(dir / name), "old");
        } else {
            EXPECT_TRUE(r) << error_of(r);
            EXPECT_EQ(file_text(dir / name), "new");
        }
    }
    // Looks over the whole directory after all cases, so a temporary left by the refused save
    // counts as well.
    for (auto &name : dir.names())
        EXPECT_FALSE(name.starts_with(".tmp")) << name;
}

TEST_F(Save, BadTextsAndUnknownDocumentsAreSaveErrorsWithoutWriting) {
    const auto id = opened("kept.txt", "kept");
    struct Case {
        const char *what;
        std::function<void()> prepare;
        json value;
    };
    // The zero byte needs an explicit length of 3, as the literal alone would end at "a". The
    // Latin-1 text ends in a lone byte that is not valid UTF-8. The last two cases stream a good
    // text, so just the document can be the cause.
    const Case cases[] = {
        {"no stream", [] {}, {{"id", id}}},
        {"an incomplete stream",
         [&] { (void)files::receive(*files, chunk("save", 1, 0, "half", false)); },
         {{"id", id}}},
        {"a zero byte", [&] { stream("save", std::string("a\0b", 3)); }, {{"id", id}}},
        {"Latin-1", [&] { stream("save", "caf\xE9"); }, {{"id", id}}},
        {"an id not open", [&] { stream("save", "x"); }, {{"id", id + 40}}},
        {"a location without a local path",
         [&] {
             // Put into the registry by hand under id 77, since opened() makes entries with local
             // paths only.
             files->entries.insert_or_assign(
                 77, files::Entry{FileUrl("content://provider/doc"), Fingerprint::of("")});
             stream("save", "x");
         },
         {{"id", 77}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Sent directly and not through save(), which would stream a good text over what the case
        // prepared.
        auto r = run(files::save_request(files, c.value));
        EXPECT_EQ(error_of(r), "Save");
        EXPECT_FALSE(panel_waiting());
        EXPECT_EQ(file_text(dir / "kept.txt"), "kept");
        // A refused request uses up its text too; a leftover could be written by a later request
        // for another document.
        EXPECT_FALSE(files->save.complete) << "every request takes the transfer";
    }
}

TEST_F(Save, TwoRequestsForOneTransferSaveOnce) {
    const auto id = opened("once.txt", "a");
    ASSERT_TRUE(save("b", {{"id", id}}));
    // Nothing is streamed in between. The file still holds "b", just as the entry expects, so the
    // refusal comes from the missing text and is no conflict.
    auto again = run(files::save_request(files, {{"id", id}}));
    EXPECT_EQ(error_of(again), "Save");
}

TEST_F(Save, AStreamRestartedOverAnUntakenTextSpoilsItForTheRequestMeantForIt) {
    const auto first = opened("first.txt", "one");
    const auto second = opened("second.txt", "two");
    stream("save", "text of the first", 1);
    // The next save starts streaming before the first request comes.
    ASSERT_TRUE(files::receive(*files, chunk("save", 2, 0, "text of the second", false)));
    // "text of the second" is 18 bytes long, so the closing block starts at offset 18 and the
    // second transfer is complete in itself.
    ASSERT_TRUE(files::receive(*files, chunk("save", 2, 18, "", true)));
    // Without the spoiling, this request would find a complete text, the wrong one, and write it
    // into first.txt.
    auto r = run(files::save_request(files, {{"id", first}}));
    EXPECT_EQ(error_of(r), "Save");
    EXPECT_EQ(file_text(dir / "first.txt"), "one") << "the second text must not land in the first file";
    // The text was meant for this request, yet it fails as well: the page has to stream again.
    auto late = run(files::save_request(files, {{"id", second}}));
    EXPECT_EQ(error_of(late), "Save");
    EXPECT_EQ(file_text(dir / "second.txt"), "two");
    // Streamed again, each goes where it belongs.
    ASSERT_TRUE(save("second, again", {{"id", second}}));
    EXPECT_EQ(file_text(dir / "second.txt"), "second, again");
}

TEST_F(Save, AWriteThatLandsAfterItsRequestWasGivenUpStillUpdatesTheEntry) {
    const auto id = opened("late.txt", "before");
    stream("save", "after");
    {
        // The channel drops a request's future when its time limit passes.
        auto request = files::save_request(files, {{"id", id}});
        // A waker that does nothing is enough, because the future is polled once by hand and then
        // destroyed at the end of the block while still pending.
        const auto waker = zox_async::Waker::noop();
        zox_async::Context cx(waker);
        EXPECT_TRUE(request.poll(cx).is_pending());
    }
    // Nobody holds the request any more, so the entry can change only through work that outlives
    // it.
    turn_until([&] { return files->entries.at(id).loaded == Fingerprint::of("after"); });
    EXPECT_EQ(file_text(dir / "late.txt"), "after");
    // So the next save is no false conflict.
    auto next = save("after, then more", {{"id", id}});
    EXPECT_TRUE(next) << error_of(next);
}

TEST_F(Save, NewDocumentsAndCopiesGoThroughThePanel) {
    const auto three = opened("three.txt", "3");
    ASSERT_EQ(three, 1u);
    // Attaches the same file twice more, so that id 3 exists and the copy gets the fresh id 4.
    for (std::uint64_t i = 2; i <= 3; ++i)
        files->attach(FileUrl((dir / "three.txt").string()), Fingerprint::of("3"));
    ASSERT_TRUE(files->entries.contains(3));
    stream("save", "copied text");
    // Started without waiting for its end, because it cannot finish until the panel is answered
    // below.
    auto out = start(files::save_request(files, {{"id", 3}, {"name", "copy.txt"}, {"copy", true}}));
    turn_until([&] { return panel_waiting(); });
    answer_panel({(dir / "copy.txt").string()});
    turn_until([&] { return out->has_value(); });
    ASSERT_TRUE(**out) << error_of(**out);
    // One star gives the optional, two the answer, three its JSON value. The new file stands first
    // in the recent list, before the one it was copied from.
    EXPECT_EQ(***out, (json{{"id", 4},
                            {"name", "copy.txt"},
                            {"recent", {(dir / "copy.txt").string(), (dir / "three.txt").string()}}}));
    // The copy takes the place of the document it was made from: id 3 is gone, though three.txt
    // itself stays as it was.
    EXPECT_FALSE(files->entries.contains(3));
    EXPECT_EQ(files->entries.at(4).loaded, Fingerprint::of("copied text"));
    EXPECT_EQ(file_text(dir / "copy.txt"), "copied text");
    EXPECT_EQ(file_text(dir / "three.txt"), "3");

    // Without an id, a cancelled panel answers null and writes nothing.
    stream("save", "never");
    auto cancelled = start(files::save_request(files, {{"name", "never.txt"}}));
    turn_until([&] { return panel_waiting(); });
    // An empty list of paths stands for a cancelled panel.
    answer_panel({});
    turn_until([&] { return cancelled->has_value(); });
    ASSERT_TRUE(**cancelled);
    // Cancelling is a successful answer with a null value, not an error.
    EXPECT_EQ(***cancelled, json(nullptr));
    EXPECT_FALSE(fs::exists(dir / "never.txt"));
}

TEST_F(Save, ABadProposedNameIsRefusedBeforeAnyPanel) {
    // Covers the directory names, both kinds of slash, an empty name, a zero byte inside and two
    // values that are no strings.
    for (json name : {json(".."), json("."), json("a/b"), json("a\\b"), json(""),
                      json(std::string("a\0b", 3)), json(5), json(nullptr)}) {
        SCOPED_TRACE(name.dump());
        // A good text is streamed anew for each name, so the refusal can come from the name alone.
        stream("save", "text");
        auto r = run(files::save_request(files, {{"name", name}}));
        EXPECT_EQ(error_of(r), "Save");
        EXPECT_FALSE(panel_waiting());
    }
}

} // namespace
} // namespace zoxapp::test
