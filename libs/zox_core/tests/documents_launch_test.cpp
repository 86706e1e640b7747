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

extern char **environ;

namespace zox_core {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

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
        std::string what;
        for (const auto &a : c.args)
            what += "[" + a + "]";
        EXPECT_EQ(documents::launch_files_in(c.args), c.taken) << what;
    }
}

// Reads its own command line through take_launch_files, as a launched program
// would: run only as the child of the test below.
TEST(DocumentsLaunchChild, ReportsItsLaunchFiles) {
    const char *out = std::getenv("ZOX_TEST_LAUNCH_OUT");
    if (!out)
        GTEST_SKIP() << "runs as the child of DocumentsOwnArguments";
    std::ofstream report(out, std::ios::binary);
    for (const std::string &a : documents::take_launch_files())
        report << a << '\0';
    report << "second:" << documents::take_launch_files().size();
}

TEST(DocumentsOwnArguments, AreReadOnceByteForByte) {
    fs::path folder = scratch_folder("own-args");
    std::string file = (folder / "a b\xFF.md").string();
    std::ofstream(file) << "x";
    fs::path out = folder / "report";
    fs::remove(out);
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
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text{"ZOX_TEST_LAUNCH_OUT=" + out.string()};
    for (char **e = environ; *e; ++e)
        env_text.emplace_back(*e);
    std::vector<char *> envp;
    for (auto &e : env_text)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, exe.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out, std::ios::binary);
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    using namespace std::string_literals;
    EXPECT_EQ(report, file + "\0"s + "x://y\xC3" + "\0"s + "\0"s + "two words\0"s + "-c\0"s + "second:0");
}

class DocumentsForward : public testing::TreeTest {
protected:
    void SetUp() override {
        testing::TreeTest::SetUp();
        testing::test_platform().run_due();
        (void)zox_process::routes::take();
        nav::clear_controllers();
        scope_ = zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
        windows::adopt_initial_window(root(), scope_);
    }
    void TearDown() override {
        testing::test_platform().run_due();
        scope_.dispose();
        testing::TreeTest::TearDown();
    }
    zox_reactive::Scope scope_;
};

TEST_F(DocumentsForward, ASecondLaunchOpensItsFilesAndLinksAndFocusesTheWindow) {
    test::FakeNavs navs;
    navs.mount(navs.make("page", {"docs"}));
    navs.take_log();
    std::vector<Args> batches;
    scope_.enter([&] { documents::on_open_files([&](const Args &paths) { batches.push_back(paths); }); });
    testing::test_platform().run_due();
    toolkit().clear_calls();
    documents::forward_launch_args(
        {"-psn_0", "--zox-open-file", "/tmp/a", "editor://docs", "--zox-open-url"});
    EXPECT_EQ(toolkit().count("focus_window"), 1u);
    testing::test_platform().run_due();
    EXPECT_EQ(batches, (std::vector<Args>{{"/tmp/a"}}));
    EXPECT_EQ(navs.take_log(), (test::CallLog{"page.open(docs)"}));

    documents::forward_launch_args({"-x"}); // nothing to open: the window still comes forward
    EXPECT_EQ(toolkit().count("focus_window"), 2u);
    testing::test_platform().run_due();
    EXPECT_EQ(batches.size(), 1u);
}

} // namespace
} // namespace zox_core
