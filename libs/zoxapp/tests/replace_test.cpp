// Saving in place: conflicts, refusals, modes, and what a crash or a failing
// write leaves behind.
#include "replace_fixture.h"
#include "zoxapp/files/replace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zoxapp::files {
namespace {

using namespace zoxapp::files::testing;
using Replace = ReplaceFolder;

// Each case pairs a path with the text the caller believes is there, and one loop applies the same
// checks: an error of the expected kind, unchanged bytes and no temporary file left.
TEST_F(Replace, RefusesWhateverIsNotTheFileItLoaded) {
    struct Case {
        std::string what;
        // Runs inside the loop rather than while the table is built, so each path comes into being
        // just before its own replace.
        std::function<fs::path()> make;
        std::string expected; // what the editor believes is on disk
        // Conflict covers a target that is no longer the loaded file, in content or in kind. Save
        // is for the 0444 file, whose text still matches "abc" but which may not be written.
        SaveWord error;
    };
    const Case cases[] = {
        {"changed, same length", [&] { return file("same.txt", "xyz"); }, "abc", SaveError::Conflict},
        {"changed length", [&] { return file("longer.txt", "abcd"); }, "abc", SaveError::Conflict},
        // Past the first of the segments the fingerprint hashes apart.
        {"changed in its last segment",
         [&] {
             // Both texts have the same length and the same first kFingerprintSegment bytes; they
             // differ at kFingerprintSegment + 100 alone. A fingerprint of just the length and the
             // first segment would miss the change.
             std::string text(kFingerprintSegment + 4096, 'x');
             text[kFingerprintSegment + 100] = 'y';
             return file("segments.txt", text);
         },
         std::string(kFingerprintSegment + 4096, 'x'), SaveError::Conflict},
        {"gone", [&] { return folder_ / "gone.txt"; }, "abc", SaveError::Conflict},
        {"a link to nothing",
         [&] {
             fs::create_symlink(folder_ / "nowhere.txt", folder_ / "dangling.txt");
             return folder_ / "dangling.txt";
         },
         "", SaveError::Conflict},
        {"a link to a fifo",
         [&] {
             ::mkfifo((folder_ / "fifo").c_str(), 0666);
             // A relative link target resolves against the link's own folder, so this reaches the
             // fifo. Opening a fifo for reading normally blocks until a writer appears, so a
             // careless open would hang the test instead of failing it.
             fs::create_symlink("fifo", folder_ / "to-fifo.txt");
             return folder_ / "to-fifo.txt";
         },
         "", SaveError::Conflict},
        {"a link to a folder",
         [&] {
             fs::create_directory(folder_ / "linked-dir");
             fs::create_symlink(folder_ / "linked-dir", folder_ / "to-dir.txt");
             return folder_ / "to-dir.txt";
         },
         "", SaveError::Conflict},
        {"a link to a changed file",
         [&] {
             file("real.txt", "abd");
             fs::create_symlink(folder_ / "real.txt", folder_ / "link.txt");
             return folder_ / "link.txt";
         },
         "abc", SaveError::Conflict},
        {"a folder",
         [&] {
             fs::create_directory(folder_ / "dir");
             return folder_ / "dir";
         },
         "", SaveError::Conflict},
        {"read-only", [&] { return file("ro.txt", "abc", 0444); }, "abc", SaveError::Save},
    };
    for (const Case &c : cases) {
        fs::path target = c.make();
        // is_regular_file follows links, so a link to a file is read through to its target. For a
        // fifo, a folder or a missing path it is false, which also keeps read_file from blocking
        // on the fifo.
        std::string before = fs::is_regular_file(target) ? read_file(target) : "";
        auto result = replace(target, Fingerprint::of(c.expected), "new text");
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error(), c.error) << c.what << ": " << describe(result.error());
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(read_file(target), before) << c.what;
        }
        EXPECT_EQ(temporaries_in(folder_), 0u) << c.what;
    }
    EXPECT_EQ(read_file(folder_ / "real.txt"), "abd"); // the link's target was not written either
    // Nothing may be placed inside the folder a link points to, neither the new text nor a
    // temporary.
    EXPECT_TRUE(fs::is_empty(folder_ / "linked-dir"));
}

TEST_F(Replace, WritesInPlaceKeepingTheModeAndComparesAgainstWhatItWrote) {
    fs::path target = file("notes.txt", "ab", 0640);
    // Under the common umask 022 a plain new file would get 0644, so ending at 0640 shows that the
    // mode was carried over.
    ASSERT_TRUE(replace(target, Fingerprint::of("ab"), "abc"));
    EXPECT_EQ(read_file(target), "abc");
    EXPECT_EQ(mode_of(target), 0640u);
    EXPECT_EQ(temporaries_in(folder_), 0u);
    // The next save compares against "abc", not the first load.
    EXPECT_EQ(replace(target, Fingerprint::of("ab"), "x").error(), SaveError::Conflict);
    // Empty text is a valid save, not a missing one. The file then matches Fingerprint::of(""),
    // which the relative save below relies on.
    ASSERT_TRUE(replace(target, Fingerprint::of("abc"), ""));
    EXPECT_EQ(read_file(target), "");
    // A relative target resolves against the working folder.
    fs::path cwd = fs::current_path();
    // The working folder belongs to the whole process. The check below is an EXPECT, so a failing
    // save still reaches the line that restores it.
    fs::current_path(folder_);
    EXPECT_TRUE(replace("notes.txt", Fingerprint::of(""), "relative"));
    fs::current_path(cwd);
    EXPECT_EQ(read_file(target), "relative");
}

// A private text must not be readable by others while it is being written.
TEST_F(Replace, TheTemporaryFileIsPrivateUntilItTakesTheTargetsMode) {
    fs::path target = file("private.txt", "old", 0600);
    ::umask(022);
    std::vector<mode_t> seen;
    ReplaceHooks hooks;
    hooks.after_write = [&] {
        for (const auto &entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().starts_with(".tmp"))
                seen.push_back(mode_of(entry.path()));
    };
    ASSERT_TRUE(replace(target, Fingerprint::of("old"), "secret", hooks));
    // Comparing the whole vector also checks the count: exactly one temporary was present when the
    // hook ran. An empty vector would fail too, so the mode check cannot pass by finding nothing.
    EXPECT_EQ(seen, std::vector<mode_t>{0600});
    EXPECT_EQ(mode_of(target), 0600u);
}

TEST_F(Replace, AWriterBetweenSyncAndReReadIsAConflictAndKeepsItsBytes) {
    fs::path target = file("raced.txt", "old");
    ReplaceHooks hooks;
    // The target still reads "old" when replace is called, so a comparison at the start passes.
    // "his" has the same length as "old", so the later look must notice the content, not the size.
    hooks.after_sync = [&] { write_file(target, "his"); };
    auto result = replace(target, Fingerprint::of("old"), "mine", hooks);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), SaveError::Conflict);
    EXPECT_EQ(read_file(target), "his");
    EXPECT_EQ(temporaries_in(folder_), 0u);
}

TEST_F(Replace, AFailingWriteIsASaveErrorAndLeavesNothingBehind) {
    fs::path target = file("big.txt", "small");
    // The signal disposition and the size limit apply to a whole process, and an unprivileged
    // process cannot raise a lowered hard limit again, so both are set in a child.
    int code = in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of killing us
        // Soft and hard limit are both 4096 bytes, while the new text is 1 << 20 = 1048576 bytes,
        // 256 times as much, so the write must fail partway.
        struct rlimit limit {
            4096, 4096
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return code_of(replace(target, Fingerprint::of("small"), std::string(1 << 20, 'x')));
    });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(read_file(target), "small");
    EXPECT_EQ(temporaries_in(folder_), 0u);
}

// Makes getrandom fail with ENOSYS in this process, as a sandbox may.
bool refuse_getrandom() {
    // Loads the system call number and compares it. On a match the jump offset is 0 and the next
    // instruction returns ENOSYS; otherwise it skips one instruction and lands on the allow.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_getrandom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // Without extra privileges the kernel accepts a filter only after no-new-privs is set, so the
    // order matters. An installed filter cannot be taken off again, so call this in a child
    // process.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Without the random source each temporary name must still be a new one: a
// file a crash left under the last name does not block the next save.
TEST_F(Replace, TemporaryNamesStayNewWhenTheRandomSourceIsRefused) {
    fs::path target = file("sandboxed.txt", "0");
    // The exit status tells the parent what happened: 9 when the filter was not accepted, 2 for a
    // failed save, 3 for a repeated name and 0 for success.
    int code = in_child([&] {
        if (!refuse_getrandom())
            return 9;
        std::set<std::string> names;
        std::string name;
        ReplaceHooks hooks;
        // Leftovers from earlier rounds are still in the folder, so known names are skipped. If a
        // save reused one, name would keep its previous value and the insert below would fail.
        hooks.after_write = [&] {
            for (const auto &entry : fs::directory_iterator(folder_))
                if (entry.path().filename().string().starts_with(".tmp") &&
                    !names.contains(entry.path().filename()))
                    name = entry.path().filename();
        };
        for (int save = 0; save < 3; ++save) {
            // The rounds write "1", "2" and "3", each comparing against the number written before,
            // so a failed round cannot go unnoticed.
            if (!replace(target, Fingerprint::of(std::to_string(save)), std::to_string(save + 1), hooks))
                return 2;
            if (!names.insert(name).second)
                return 3;
            write_file(folder_ / name, "left by a crash");
        }
        return 0;
    });
    if (code == 9)
        GTEST_SKIP() << "seccomp filters are not allowed here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(target), "3");
}

// As root a mode with a write bit would let anyone's file be replaced; the
// access check refuses another user's file even in a folder open to all.
TEST_F(Replace, AnotherUsersFileIsNotReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ::chmod(folder_.c_str(), 0777);
    // The open folder and the 0644 mode let the other user read the text and create files beside
    // it. The fingerprint matches, so what remains to refuse is the write to the file itself.
    fs::path target = file("theirs.txt", "root's", 0644);
    int code = in_child([&] {
        // The group goes first: once setuid has given up root, setgid would no longer be
        // permitted.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 9;
        return code_of(replace(target, Fingerprint::of("root's"), "nobody's"));
    });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(read_file(target), "root's");
    EXPECT_EQ(temporaries_in(folder_), 0u);
}

TEST_F(Replace, AKillAtAnyPointLeavesTheOldOrTheNewFile) {
    // 32 << 20 is 33554432 bytes, large enough to give the kills a span of time to land in. The
    // two texts share no byte, so a mixture cannot equal either.
    const std::string a(32 << 20, 'a');
    const std::string b(32 << 20, 'b');
    fs::path target = file("doc.md", a, 0640);

    // How long one save takes here, to spread the kills across it.
    auto start = std::chrono::steady_clock::now();
    // Two saves, there and back, leave the file holding a again and give an average time for one.
    ASSERT_TRUE(replace(target, Fingerprint::of(a), b));
    ASSERT_TRUE(replace(target, Fingerprint::of(b), a));
    const auto one = (std::chrono::steady_clock::now() - start) / 2;

    std::mt19937 rng(20261231);
    for (int run = 0; run < 100; ++run) {
        // A kill may land before or after the new file takes over, so the current text is found
        // afresh each run. The check at the end of the previous run ensures the file is not empty
        // here.
        const bool holds_a = read_file(target).front() == 'a';
        const std::string &old_text = holds_a ? a : b;
        const std::string &new_text = holds_a ? b : a;
        pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(code_of(replace(target, Fingerprint::of(old_text), new_text)));
        // Delays reach 6/5 of a save: if one takes 50 ms, they run from 0 to 60 ms, so some kills
        // can come after the child is done.
        std::uniform_int_distribution<long> delay(
            0, std::chrono::duration_cast<std::chrono::microseconds>(one).count() * 6 / 5);
        ::usleep(useconds_t(delay(rng)));
        ::kill(pid, SIGKILL);
        // The child is not reaped until the wait below, so its pid cannot have passed to another
        // process when the kill is sent. Waiting also ensures it has stopped touching the folder
        // before the checks.
        int status = 0;
        ::waitpid(pid, &status, 0);

        const std::string now = read_file(target);
        ASSERT_TRUE(now == old_text || now == new_text) << "run " << run << ": " << now.size() << " bytes";
        ASSERT_EQ(mode_of(target), 0640u) << "run " << run;
        ASSERT_LE(temporaries_in(folder_), 1u) << "run " << run;
        // A killed child cannot tidy up, so one temporary is allowed. Removing it lets the next
        // run count from zero.
        for (const auto &entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().starts_with(".tmp"))
                fs::remove(entry.path());
    }
}

} // namespace
} // namespace zoxapp::files
