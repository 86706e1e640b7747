// Files and links named on a command line: the argument scan, this process's
// own arguments read once, and a second launch's arguments forwarded.
#include "nav_support.h"
#include "tree_support.h"

#include "zox_core/documents/documents.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/urls/urls.h"
#include "zox_core/windows/windows.h"

#include "zox_reactive/scope.h"

#include "zox_process/routes/routes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves the declaration of this variable to the program. The spawn test copies it into the
// child's environment.
extern char **environ;

namespace zox_core {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// An existing folder is accepted, so files from an earlier run may still be there; tests that need
// a clean start remove them first.
fs::path scratch_folder(const char *name) {
    const char *root = std::getenv("ZOX_TEST_SCRATCH");
    fs::path folder = fs::path(root ? root : fs::temp_directory_path().string()) / name;
    fs::create_directories(folder);
    return folder;
}

TEST(DocumentsLaunchArgs, TakesFilesAndLinksInArgumentOrder) {
    fs::path folder = scratch_folder("launch-args");
    std::string file = (folder / "notes.md").string();
    std::string odd = (folder / "caf\xFF.txt").string(); // not UTF-8: kept byte for byte
    // Both files must really exist: an argument that is neither a link nor named by a switch is
    // taken only if it is a file on disk.
    std::ofstream(file) << "x";
    std::ofstream(odd) << "x";
    std::string dir = folder.string();
    struct Case {
        Args args;
        Args taken;
    };
    const std::vector<Case> cases{
        {{"-psn_0", "--zox-open-file", "/tmp/a", "x://y", "--zox-open-files", "b", "-c"},
         {"/tmp/a", "x://y", "b", "-c"}},
        {{"--zox-open-url", "editor://a", "--zox-open-url"}, {"editor://a"}},
        {{"--zox-open-url", "-x", "y://z"}, {"-x", "y://z"}}, // the next argument, whatever it is
        {{"--zox-open-url", "--zox-open-files", "a"}, {"--zox-open-files"}},
        {{"--zox-open-file"}, {}},
        {{file, dir, "/no/such/file", "-" + file, odd}, {file, odd}},
        {{"-x://y", "://", "plain"}, {"://"}},
        {{"--zox-open-files"}, {}},
        {{"", "--zox-open-files", ""}, {""}}, // an empty entry is dropped later, by the queue
        {{}, {}},
    };
    for (const Case &c : cases) {
        // The brackets keep empty arguments visible in a failure message.
        std::string what;
        for (const auto &a : c.args)
            what += "[" + a + "]";
        EXPECT_EQ(documents::launch_files_in(c.args), c.taken) << what;
    }
}

// One file named three ways must be one document: every location takes the
// form the open panel gives (GIO's), with symlinks kept as named.
TEST(DocumentsLocations, TakeTheOneFormTheOpenPanelGives) {
    // Only text to resolve against; these rows do not need the folder to exist.
    const std::string cwd = "/home/u/notes";
    struct Case {
        std::string entry, normal;
    };
    // Relative entries are joined to the folder, then empty and "." segments go and ".." takes off
    // the one before: "a//b/./" becomes a/b under the folder. At the root ".." has nothing left to
    // take. File URLs are decoded only as a whole: a %2F would turn into a separator inside a
    // name, so that URL stays untouched. The scheme matches in any case, and the host must be
    // empty or localhost.
    const std::vector<Case> cases{
        {"b.md", "/home/u/notes/b.md"},
        {"./b.md", "/home/u/notes/b.md"},
        {"a/../b.md", "/home/u/notes/b.md"},
        {"../b.md", "/home/u/b.md"},
        {"a//b/./", "/home/u/notes/a/b"},
        {"-x", "/home/u/notes/-x"},
        {"C:b.md", "/home/u/notes/C:b.md"}, // one letter is no scheme
        {"/abs/b.md", "/abs/b.md"},
        {"/abs//x/./b.md/", "/abs/x/b.md"},
        {"/../..//a", "/a"},
        {"/..", "/"},
        {"///abs/b.md", "/abs/b.md"},
        {"//abs/b.md", "//abs/b.md"}, // POSIX leaves two leading slashes their own meaning
        {"file:///abs/b.md", "/abs/b.md"},
        {"file:///abs/high%20tide.md", "/abs/high tide.md"},
        {"file:///abs/caf%C3%A9%3f.md", "/abs/caf\xC3\xA9?.md"},
        {"file:///abs/%ff.md", "/abs/\xFF.md"}, // bytes, not necessarily UTF-8
        {"file:///abs/x/../b.md", "/abs/b.md"},
        {"file://localhost/abs/b.md", "/abs/b.md"},
        {"file:/abs/b.md", "/abs/b.md"},
        {"FILE:///abs/b.md", "/abs/b.md"},
        // File URLs that name no local path cleanly stay as they came.
        {"file://host/abs/b.md", "file://host/abs/b.md"},
        {"file:///abs/a%2Fb", "file:///abs/a%2Fb"},
        {"file:///abs/a%00b", "file:///abs/a%00b"},
        {"file:///abs/a%zz", "file:///abs/a%zz"},
        {"file:///abs/a%2", "file:///abs/a%2"},
        {"file:///abs/a?q=1", "file:///abs/a?q=1"},
        {"file:///abs/a#top", "file:///abs/a#top"},
        {"file:b.md", "file:b.md"},
        {"file://", "file://"},
        // Other links are not paths.
        {"https://example.org/a/../b", "https://example.org/a/../b"},
        {"editor://docs", "editor://docs"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(documents::normal_location(c.entry, cwd), c.normal) << c.entry;
    EXPECT_EQ(documents::normal_location("b.md", ""), "b.md") << "no folder to resolve against";
    EXPECT_EQ(documents::normal_path("notes:draft.md", cwd), "/home/u/notes/notes:draft.md");
    EXPECT_EQ(documents::normal_path("https://x", cwd), "/home/u/notes/https:/x");
}

TEST(DocumentsLocations, SymlinksAreKeptAsNamed) {
    fs::path folder = scratch_folder("locations");
    fs::remove_all(folder / "elsewhere");
    // Removes the link itself, not the folder it points to. Creating it again below would throw if
    // it were still there.
    fs::remove(folder / "link");
    fs::create_directories(folder / "elsewhere/deep");
    std::ofstream(folder / "elsewhere/deep/b.md") << "x";
    // The link points two levels down, so the two readings of ".." differ: off the text
    // link/../b.md is b.md in the scratch folder, off the target it would be elsewhere/b.md.
    fs::create_directory_symlink(folder / "elsewhere/deep", folder / "link");
    const std::string cwd = folder.string();
    EXPECT_EQ(documents::normal_location("link/b.md", cwd), cwd + "/link/b.md");
    // ".." is taken off the text, as the open panel's form does, not off the link's target.
    EXPECT_EQ(documents::normal_location("link/../b.md", cwd), cwd + "/b.md");
    // An absolute location needs no working folder, hence the empty one.
    EXPECT_EQ(documents::normal_location("file://" + cwd + "/link/b.md", ""), cwd + "/link/b.md");
}

TEST(DocumentsLocations, TheWorkingFolderKeepsTheShellsNameForIt) {
    fs::path folder = scratch_folder("working");
    fs::remove_all(folder);
    fs::create_directories(folder / "real");
    fs::create_directory_symlink(folder / "real", folder / "via");
    // The working folder and PWD belong to the whole process, so both are saved here and put back
    // at the end for the tests that follow.
    const fs::path before = fs::current_path();
    const char *had = std::getenv("PWD");
    // Copied, because the setenv calls below may invalidate the pointer from getenv.
    const std::string old_pwd = had ? had : "";
    fs::current_path(folder / "real");
    // Read back from the system instead of built from `folder`, which may itself lie behind a
    // symlink.
    const std::string real = fs::current_path().string();
    struct Case {
        std::string pwd, folder;
    };
    // PWD is believed only when it is absolute and leads to the folder the process is in;
    // otherwise the system's own path is used.
    const std::vector<Case> cases{
        {(folder / "via").string(), (folder / "via").string()}, // the same folder through a link
        {folder.string(), real},                                // another folder
        {"via", real},                                          // not absolute
        {"", real},
    };
    for (const Case &c : cases) {
        ::setenv("PWD", c.pwd.c_str(), 1);
        EXPECT_EQ(documents::working_folder(), c.folder) << c.pwd;
    }
    fs::current_path(before);
    // An unset PWD is restored as unset, which is not the same as empty.
    if (had)
        ::setenv("PWD", old_pwd.c_str(), 1);
    else
        ::unsetenv("PWD");
}

TEST(DocumentsLaunchArgs, EntriesAreEveryNamedArgumentInOrderInTheOneForm) {
    fs::path folder = scratch_folder("launch-entries");
    // Only b.md and notes exist. Unlike launch_files_in, this scan keeps gone.md and the folder
    // too, so the program can report what it cannot open.
    std::ofstream(folder / "b.md") << "x";
    fs::create_directories(folder / "notes");
    const std::string cwd = folder.string();
    const Args args{"-psn_0",
                    "b.md",
                    "gone.md",
                    "notes/",
                    "--zox-open-file",
                    "./later.md",
                    "x://y",
                    "--zox-open-url",
                    "-z",
                    "draft:1",
                    "--zox-open-files",
                    "c/../d.md",
                    "file:///t/high%20tide.md",
                    "-c"};
    const Args want{cwd + "/b.md", cwd + "/gone.md", cwd + "/notes", cwd + "/later.md", "x://y",
                    cwd + "/-z",   cwd + "/draft:1", cwd + "/d.md",  "/t/high tide.md", cwd + "/-c"};
    EXPECT_EQ(documents::launch_entries_in(args, cwd), want);
    // What a second launch hands over reads back as the same entries, wherever the running one runs.
    const Args entries = documents::launch_entries_in(args, cwd);
    // Entries are absolute paths or links by now, so the other folder cannot change them, and "-z"
    // has become a full path that no longer reads as a switch.
    EXPECT_EQ(documents::launch_entries_in(documents::hand_off_args(entries), "/elsewhere"), entries);
    EXPECT_EQ(documents::hand_off_args({}), Args{"--zox-open-files"});
}

// Reads its own command line through take_launch_files, as a launched program
// would: run only as the child of the test below.
TEST(DocumentsLaunchChild, ReportsItsLaunchFiles) {
    const char *out = std::getenv("ZOX_TEST_LAUNCH_OUT");
    // In an ordinary run the variable is unset and there is no report to write.
    if (!out)
        GTEST_SKIP() << "runs as the child of DocumentsOwnArguments";
    std::ofstream report(out, std::ios::binary);
    // Each entry ends in a NUL, a byte no argument can contain, so empty entries and odd bytes
    // stay distinct in the report.
    for (const std::string &a : documents::take_launch_files())
        report << a << '\0';
    // The first call used the arguments up, so the second must return none.
    report << "second:" << documents::take_launch_files().size();
}

TEST(DocumentsOwnArguments, AreReadOnceByteForByte) {
    fs::path folder = scratch_folder("own-args");
    std::string file = (folder / "a b\xFF.md").string();
    std::ofstream(file) << "x";
    fs::path out = folder / "report";
    // A report left by an earlier run must not stand in for one the child failed to write.
    fs::remove(out);
    // The child is this same test binary, limited by the filter to the one test that reports.
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    Args args{exe,
              "--gtest_filter=DocumentsLaunchChild.*",
              file,
              "x://y\xC3",
              "--zox-open-file",
              "",
              "--zox-open-files",
              "two words",
              "-c"};
    // The pointers lead into the strings of `args`, which must not change before the spawn. The
    // array ends in a null pointer, as exec requires.
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text{"ZOX_TEST_LAUNCH_OUT=" + out.string()};
    for (char **e = environ; *e; ++e)
        env_text.emplace_back(*e);
    std::vector<char *> envp;
    // Taken in a second loop, once `env_text` has stopped growing: a reallocation would move the
    // strings and leave earlier pointers dangling.
    for (auto &e : env_text)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard output away, so its own test log does not mix with this one.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn returns an error number instead of setting errno, so success is exactly 0.
    ASSERT_EQ(posix_spawn(&child, exe.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The report is complete only after the child has exited, so it is read after this wait.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out, std::ios::binary);
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    using namespace std::string_literals;
    const std::string cwd = fs::current_path().string(); // the child's, inherited
    // The literals carry the s suffix because a plain one would end at its first NUL. The empty
    // argument after the file switch is kept as an empty entry, hence the two NULs in a row, and
    // "-c" is a file name because it follows the files switch.
    EXPECT_EQ(report, file + "\0"s + "x://y\xC3" + "\0"s + "\0"s + cwd + "/two words\0"s + cwd + "/-c\0"s +
                          "second:0");
}

class DocumentsForward : public testing::TreeTest {
protected:
    void SetUp() override {
        testing::TreeTest::SetUp();
        // Runs whatever earlier tests left posted before the routes and controllers are cleared,
        // so none of it reaches this test.
        testing::test_platform().run_due();
        (void)zox_process::routes::take();
        nav::clear_controllers();
        // Made inside the root scope, so the window's scope is a child of the root whatever scope
        // is current.
        scope_ = zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
        windows::adopt_initial_window(root(), scope_);
    }
    void TearDown() override {
        // Posted work runs while the scope and the tree still exist; both go away right after.
        testing::test_platform().run_due();
        scope_.dispose();
        testing::TreeTest::TearDown();
    }
    zox_reactive::Scope scope_;
};

TEST_F(DocumentsForward, ASecondLaunchOpensItsFilesAndLinksAndFocusesTheWindow) {
    test::FakeNavs navs;
    navs.mount(navs.make("page", {"docs"}));
    // Empties the log of what mounting wrote, so the later check sees only the opened page.
    navs.take_log();
    std::vector<Args> batches;
    scope_.enter([&] { documents::on_open_files([&](const Args &paths) { batches.push_back(paths); }); });
    testing::test_platform().run_due();
    toolkit().clear_calls();
    // The path goes to the file handler and the link to the page named "docs"; the final switch
    // has no argument and adds nothing.
    documents::forward_launch_args(
        {"-psn_0", "--zox-open-file", "/tmp/a", "editor://docs", "--zox-open-url"});
    // The window is focused within the call itself, while files and links arrive only when the
    // posted work runs.
    EXPECT_EQ(toolkit().count("focus_window"), 1u);
    testing::test_platform().run_due();
    EXPECT_EQ(batches, (std::vector<Args>{{"/tmp/a"}}));
    EXPECT_EQ(navs.take_log(), (test::CallLog{"page.open(docs)"}));

    documents::forward_launch_args({"-x"}); // nothing to open: the window still comes forward
    EXPECT_EQ(toolkit().count("focus_window"), 2u);
    testing::test_platform().run_due();
    EXPECT_EQ(batches.size(), 1u);

    // Relative names resolve in the second launch's folder; what cannot open goes along to say so.
    documents::forward_launch_args({"b.md", "missing/", "file:///t/b.md"}, "/home/u");
    testing::test_platform().run_due();
    // "missing/" reaches the handler although nothing was found there, as an absolute path without
    // its trailing slash.
    EXPECT_EQ(batches.back(), (Args{"/home/u/b.md", "/home/u/missing", "/t/b.md"}));
}

} // namespace
} // namespace zox_core
