/*
 * Pins down how file locations given as text become names, paths, contents and bookmarks, and
 * which error each refusal carries. Many tests are tables of inputs and expected results, and
 * those that need real files make them in a scratch folder. Bounded reads are tried both as a
 * direct call and as a future awaited by a main-thread task, where the test platform has to be
 * pumped by hand before a result can arrive. The last tests cover names made fit for a file system
 * and files that are created only under a free name.
 */
#include "dialogs_support.h"

#include "zox_pieces/dialogs/file_url.h"
#include "zox_pieces/dialogs/sanitize_name.h"
#include "zox_pieces/file_access/bookmark.h"
#include "zox_pieces/file_access/files.h"

#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"

#include "zox_async/blocking/spawn_blocking.h"

#include "zox_process/text/utf8.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace zox_pieces::test {
namespace {

using namespace zox_pieces::dialogs;
using zox_pieces::file_access::kMaxBookmarkBytes;

std::string text_of(const Bytes &bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Both slash kinds separate components and trailing ones are skipped, so "/home/ada/drafts//\"
// still gives "drafts", while text made only of separators has no name. Nothing is percent-decoded
// here: "a%20b.txt" keeps its escape, unlike in local_path.
TEST(FileUrl, FileNameIsTheLastComponent) {
    struct Case {
        const char *text;
        std::optional<std::string> name;
    };
    for (const Case &c :
         {Case{"/home/ada/notes.md", "notes.md"}, Case{"/home/ada/drafts/", "drafts"},
          Case{"/home/ada/drafts//\\", "drafts"}, Case{"C:\\Users\\ada\\essay.txt", "essay.txt"},
          Case{"mixed/dir\\file", "file"}, Case{"plain", "plain"}, Case{"file:///tmp/a%20b.txt", "a%20b.txt"},
          Case{"", std::nullopt}, Case{"/", std::nullopt}, Case{"//\\\\", std::nullopt}}) {
        EXPECT_EQ(FileUrl(c.text).file_name(), c.name) << c.text;
    }
}

TEST(FileUrl, LocalPathDecodesFileUrlsAndRefusesOtherSchemes) {
    struct Case {
        std::string text;
        std::optional<fs::path> path;
    };
    for (const Case &c :
         {Case{"file:///tmp/a%20b.txt", fs::path("/tmp/a b.txt")},
          Case{"file://localhost/etc/hosts", fs::path("/etc/hosts")}, Case{"file://", std::nullopt},
          Case{"file://elsewhere/x", std::nullopt}, Case{"file:///a?q=1", std::nullopt},
          Case{"content://media/external/1", std::nullopt}, Case{"https://example.com/a.txt", std::nullopt},
          Case{"notes/a://b", std::nullopt}, Case{"relative/path.txt", fs::path("relative/path.txt")},
          Case{"/abs/path", fs::path("/abs/path")}, Case{"", fs::path("")},
          Case{"file:/one-slash", fs::path("file:/one-slash")}}) {
        EXPECT_EQ(FileUrl(c.text).local_path(), c.path) << c.text;
    }
}

// The same two bytes that are no valid UTF-8 matter only to read_to_string, which reports
// InvalidData. A missing file keeps the system's ENOENT, so callers can tell it from a location
// that is not local.
TEST(FileUrl, ReadsWholeFilesAsBytesOrText) {
    ScratchFolder scratch;
    write_file(scratch / "ok.txt", "grüß");
    write_file(scratch / "bad.txt", "\xFF\xFE");
    EXPECT_EQ(text_of(*FileUrl((scratch / "ok.txt").string()).read()), "grüß");
    EXPECT_EQ(*FileUrl("file://" + (scratch / "ok.txt").string()).read_to_string(), "grüß");
    EXPECT_EQ(FileUrl((scratch / "bad.txt").string()).read_to_string().error(),
              IoError::of(IoErrorKind::InvalidData));
    EXPECT_EQ(FileUrl((scratch / "missing").string()).read().error(), IoError::os(ENOENT));
    IoError not_local = IoError::of(IoErrorKind::Unsupported, "content:// URIs are not directly readable");
    EXPECT_EQ(FileUrl("content://media/1").read().error(), not_local);
    EXPECT_EQ(FileUrl("content://media/1").read_to_string().error(), not_local);
    EXPECT_EQ(not_local.message(), "content:// URIs are not directly readable");
}

// The limit is inclusive: ten bytes pass a limit of 10, eleven fail it, and an empty file passes a
// limit of 0. Too much data is an error, never a shortened result.
TEST(FileUrl, ReadBoundedRefusesMoreThanTheLimit) {
    ScratchFolder scratch;
    write_file(scratch / "ten", std::string(10, 'a'));
    write_file(scratch / "eleven", std::string(11, 'b'));
    write_file(scratch / "empty", "");
    struct Case {
        fs::path path;
        std::uint64_t limit;
        std::optional<std::size_t> size; // nothing: InvalidData
    };
    for (const Case &c :
         {Case{scratch / "ten", 10, 10}, Case{scratch / "eleven", 10, std::nullopt},
          Case{scratch / "eleven", 11, 11}, Case{scratch / "empty", 0, 0},
          Case{scratch / "ten", 0, std::nullopt}, Case{scratch / "eleven", file_access::kNoLimit, 11},
          // Reports no size and never ends: only the cap stops the read.
          Case{"/dev/zero", 10, std::nullopt}}) {
        auto read = FileUrl(c.path.string()).read_bounded(c.limit);
        if (c.size) {
            ASSERT_TRUE(read) << c.path << " " << read.error();
            EXPECT_EQ(read->size(), *c.size);
        } else {
            ASSERT_FALSE(read) << c.path;
            EXPECT_EQ(read.error(), IoError::of(IoErrorKind::InvalidData)) << c.path;
        }
    }
}

// The path is checked before anything is opened: bytes that are not UTF-8 give InvalidInput rather
// than ENOENT. The check follows percent-decoding, since "%FF" is plain ASCII until it is decoded.
TEST(FileUrl, ReadBoundedNeedsALocalUtf8Path) {
    struct Case {
        std::string text;
        IoError error;
    };
    for (const Case &c : {Case{"content://media/1", IoError::of(IoErrorKind::Unsupported)},
                          Case{"/tmp/\xFF\xFE", IoError::of(IoErrorKind::InvalidInput)},
                          Case{"file:///tmp/%FF", IoError::of(IoErrorKind::InvalidInput)},
                          Case{"/no/such/file", IoError::os(ENOENT)}}) {
        EXPECT_EQ(FileUrl(c.text).read_bounded(100).error(), c.error) << c.text;
    }
}

// --- the bounded read on the blocking pool, awaited by a main-thread task -----------------------------

class ReadLimitedTest : public zox_core::testing::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        // Runs whatever the base set-up posted, so that those jobs do not mix with the ones a test
        // starts.
        zox_core::testing::test_platform().run_due();
    }
    void TearDown() override {
        // Inline mode is switched by a free function and not held by the fixture, so it is put
        // back here for later tests. The shutdown is likewise followed by a resume, so that task
        // running is not left stopped, and time is moved on before the base tears down.
        zox_async::set_blocking_inline(false);
        zox_core::present::shutdown_tasks();
        zox_core::present::resume_tasks_after_remount();
        zox_core::testing::test_platform().advance(1'000'000);
        TreeTest::TearDown();
    }
    // Runs the main thread's posted jobs until the read is in.
    ReadResult await_read(FileUrl url, std::uint64_t limit) {
        auto started = start<ReadResult>(std::make_unique<ReadLimited>(url.read_limited(limit)));
        // The result needs both real time, for the pool thread to read, and a pump of the main
        // thread's queue, for the task to go on. Up to 5000 rounds of at least 1 ms give it five
        // seconds or more before the test gives up.
        for (int i = 0; i < 5000 && !*started.out; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            zox_core::testing::test_platform().run_due();
        }
        EXPECT_TRUE(*started.out) << "the read never came back";
        // The outer optional tells whether the task finished, the inner expected whether the read
        // worked. A timeout becomes an ordinary error of kind Other, so it cannot pass for one of
        // the refusals tested below.
        return started.out->value_or(std::unexpected(IoError::of(IoErrorKind::Other, "timed out")));
    }
};

TEST_F(ReadLimitedTest, ReadsOnThePoolWithTheSameLimits) {
    ScratchFolder scratch;
    write_file(scratch / "ten", "0123456789");
    // The same expectations run first on the pool, then with jobs inline, so the two modes may not
    // differ in results or errors. The loop ends with inline mode on, which TearDown undoes.
    for (bool inline_jobs : {false, true}) {
        zox_async::set_blocking_inline(inline_jobs);
        EXPECT_EQ(text_of(*await_read(FileUrl((scratch / "ten").string()), 10)), "0123456789");
        EXPECT_EQ(await_read(FileUrl((scratch / "ten").string()), 9).error(),
                  IoError::of(IoErrorKind::InvalidData));
        EXPECT_EQ(await_read(FileUrl("content://x"), 9).error(), IoError::of(IoErrorKind::Unsupported));
    }
}

TEST_F(ReadLimitedTest, NothingRunsBeforeTheFirstPoll) {
    ScratchFolder scratch;
    fs::path file = scratch / "later";
    auto read = FileUrl(file.string()).read_limited(100);
    // The file does not exist yet. The pause gives a read that started too early time to fail with
    // ENOENT, so finding the text later shows that making the future opened nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write_file(file, "written after the future was made");
    auto started = start<ReadResult>(std::make_unique<ReadLimited>(std::move(read)));
    for (int i = 0; i < 5000 && !*started.out; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        zox_core::testing::test_platform().run_due();
    }
    ASSERT_TRUE(*started.out);
    ASSERT_TRUE(started.out->value()) << started.out->value().error();
    EXPECT_EQ(text_of(*started.out->value()), "written after the future was made");
}

// --- bookmarks --------------------------------------------------------------------------------------

TEST(Bookmarks, ResolveToTheSamePathAndTellAReplacedFile) {
    ScratchFolder scratch;
    fs::path file = scratch / "doc.md";
    write_file(file, "v1");
    // A bookmark made from a file URL resolves to the plain path. In both modes the access comes
    // back not started.
    for (bool read_only : {false, true}) {
        auto record = FileUrl("file://" + file.string()).bookmark(read_only);
        ASSERT_TRUE(record) << record.error();
        auto resolved = FileUrl::resolve_bookmark(*record);
        ASSERT_TRUE(resolved) << resolved.error();
        EXPECT_EQ(resolved->path, file.string());
        EXPECT_FALSE(resolved->stale);
        EXPECT_FALSE(resolved->access.started());
    }
    auto record = *FileUrl(file.string()).bookmark(false);
    // Another file now at the path (a save that renamed a new file over it).
    write_file(scratch / "new", "v2");
    // Both files exist at once before the rename, so they are distinct files. Rewriting doc.md in
    // place would keep its identity and not test the replacement.
    fs::rename(scratch / "new", file);
    auto resolved = FileUrl::resolve_bookmark(record);
    ASSERT_TRUE(resolved);
    // A replaced file still resolves, with the stale flag set; only a path with nothing there is
    // an error.
    EXPECT_TRUE(resolved->stale);
    fs::remove(file);
    auto gone = FileUrl::resolve_bookmark(record);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind, IoErrorKind::Other);
}

// These texts are refused for their form, with InvalidInput. A well-formed absolute path to a
// missing file gets the kind Other instead, not the ENOENT that read reports.
TEST(Bookmarks, OnlyAbsoluteUtf8LocalFilesAreBookmarked) {
    ScratchFolder scratch;
    for (std::string text : {std::string("content://media/1"), std::string("relative.txt"), std::string(""),
                             (scratch / "\xFF").string()}) {
        EXPECT_EQ(FileUrl(text).bookmark(false).error(), IoError::of(IoErrorKind::InvalidInput)) << text;
    }
    EXPECT_EQ(FileUrl((scratch / "missing").string()).bookmark(true).error().kind, IoErrorKind::Other);
}

TEST(Bookmarks, SizesOutOfBoundsAreRefusedBeforeTheRecordIsRead) {
    // A garbage record within bounds is read and found to be no bookmark (it
    // says so); one out of bounds is refused without a look.
    IoError unread = IoError::of(IoErrorKind::InvalidData);
    IoError read = IoError::of(IoErrorKind::InvalidData, "not a bookmark");
    struct Case {
        std::size_t size;
        IoError error;
    };
    // Both bounds are inclusive: 1 and kMaxBookmarkBytes are read, 0 and one byte past the maximum
    // are not.
    for (const Case &c : {Case{0, unread}, Case{1, read}, Case{kMaxBookmarkBytes, read},
                          Case{kMaxBookmarkBytes + 1, unread}}) {
        EXPECT_EQ(FileUrl::resolve_bookmark(Bytes(c.size, 'x')).error(), c.error) << c.size;
    }
}

TEST(Bookmarks, RecordsThatAreNotOursAreInvalidData) {
    // Each record spoils one part of the form: the version, the count or sign of the numbers, the
    // mode letter, or the path, which must be absolute, not empty and free of NUL. The explicit
    // length of 26 (15 + 6 + 5 bytes) keeps the embedded NUL; without it the string would end at
    // "/tm".
    for (std::string record :
         {std::string("zox-bookmark 2\n1 2 r\n/tmp"), std::string("zox-bookmark 1\n1 r\n/tmp"),
          std::string("zox-bookmark 1\n1 2 x\n/tmp"), std::string("zox-bookmark 1\n1 2 r\ntmp"),
          std::string("zox-bookmark 1\n1 2 r\n"), std::string("zox-bookmark 1\n-1 2 r\n/tmp"),
          std::string("zox-bookmark 1\n1 2 r\n/tm\0p", 26), std::string("zox-bookmark 1\n")}) {
        auto resolved = FileUrl::resolve_bookmark(Bytes(record.begin(), record.end()));
        ASSERT_FALSE(resolved) << record;
        EXPECT_EQ(resolved.error(), IoError::of(IoErrorKind::InvalidData, "not a bookmark")) << record;
    }
}

// --- names ------------------------------------------------------------------------------------------

TEST(SanitizeName, KeepsLettersDigitsAndThreeMarks) {
    struct Case {
        const char *name;
        const char *safe;
    };
    // Letters and digits of any script stay, along with dot, hyphen and underscore. Only an empty
    // name becomes "untitled"; three spaces turn into three underscores.
    for (const Case &c :
         {Case{"my file?.txt", "my_file_.txt"}, Case{"a/b\\c:d", "a_b_c_d"},
          Case{"café-2_x.md", "café-2_x.md"}, Case{"日本語.txt", "日本語.txt"}, Case{"٣ Ⅻ ¼", "٣_Ⅻ_¼"},
          Case{"€ 😀!", "____"}, Case{"tab\there\n", "tab_here_"}, Case{"\xFF\xFEok", "__ok"},
          Case{"..", ".."}, Case{"", "untitled"}, Case{"   ", "___"}}) {
        EXPECT_EQ(sanitize_name(c.name), c.safe) << c.name;
        // Replacement is one underscore per character, not per byte, so the four characters of "€
        // 😀!" give four. An invalid byte counts as one character. The 8 is the length of
        // "untitled".
        EXPECT_EQ(zox_process::utf8::count(sanitize_name(c.name)),
                  std::string_view(c.name).empty() ? 8u : zox_process::utf8::count(c.name))
            << c.name;
    }
}

TEST(StagedNames, FitIn255BytesCutAtACharacterBoundary) {
    std::string e_acute = "é";
    struct Case {
        std::string prefix, middle, suffix;
        std::size_t size;
    };
    std::string twos;
    for (int i = 0; i < 200; ++i)
        twos += e_acute;
    // Only the middle is cut, and by whole characters. After "pp" 253 bytes remain, room for 126
    // two-byte letters, hence 254; after "p" 254 remain and 127 fit exactly. A prefix of 260 bytes
    // is kept whole and the middle dropped, so the result may exceed 255.
    for (const Case &c :
         {Case{"zox-save-1-", "short.txt", "", 20}, Case{"p", std::string(300, 'a'), "", 255},
          Case{"pp", twos, "", 254}, Case{"p", twos, "", 255}, Case{".", twos, ".tmp", 255},
          Case{std::string(250, 'a'), "éé", "", 254}, Case{std::string(260, 'a'), "x", "", 260}}) {
        std::string name = file_access::fit_name(c.prefix, c.middle, c.suffix);
        EXPECT_EQ(name.size(), c.size);
        EXPECT_TRUE(name.starts_with(c.prefix));
        EXPECT_TRUE(name.ends_with(c.suffix));
        EXPECT_TRUE(zox_process::utf8::is_valid(name));
    }
}

// --- the staging write ------------------------------------------------------------------------------

TEST(WriteNew, NeverWritesThroughAnExistingNameOrLink) {
    ScratchFolder scratch;
    write_file(scratch / "victim", "precious");
    fs::create_symlink(scratch / "victim", scratch / "planted-link");
    write_file(scratch / "existing", "mine");
    std::string payload = "attacker's choice";
    for (const char *name : {"planted-link", "existing"}) {
        auto written = file_access::write_new(
            scratch / name,
            std::span(reinterpret_cast<const std::uint8_t *>(payload.data()), payload.size()));
        ASSERT_FALSE(written) << name;
        // The link's own name counts as taken, so the write fails with EEXIST instead of following
        // it to the victim.
        EXPECT_EQ(written.error(), IoError::os(EEXIST)) << name;
    }
    EXPECT_EQ(file_text(scratch / "victim"), "precious");
    EXPECT_EQ(file_text(scratch / "existing"), "mine");
    // A failed write must also leave the name it found in place, since it did not create it.
    EXPECT_TRUE(fs::is_symlink(scratch / "planted-link"));
}

TEST(WriteNew, StagedFilesAreTheOwnersAloneAndUnique) {
    ScratchFolder scratch;
    Bytes bytes{'a', 'b'};
    auto a = file_access::stage(scratch.path(), "same.txt", bytes);
    auto b = file_access::stage(scratch.path(), "same.txt", bytes);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    for (auto &path : {*a, *b}) {
        struct stat st {};
        // lstat looks at the entry itself, so a link could not pass with its target's mode. The
        // mask 07777 takes in the set-id and sticky bits too.
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(file_text(path), "ab");
    }
}

} // namespace
} // namespace zox_pieces::test
