// What a killed save leaves: its own recorded temporaries go at the next save
// into their folder, nobody else's file ever does, and the copy of a broken
// in-place write is offered at the next start.
#include "replace_fixture.h"
#include "zoxapp/files/replace.h"
#include "zoxapp/files/save_records.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <sys/resource.h>
#include <utility>

namespace zoxapp::files {
namespace {

using namespace zoxapp::files::testing;

class Leftovers : public ReplaceFolder {
protected:
    void SetUp() override {
        ReplaceFolder::SetUp();
        fs::create_directory(folder_ / "docs");
        docs_ = folder_ / "docs";
        records_ = SaveRecords(folder_ / "data" / "save-records");
    }
    // A save killed (SIGKILL) at the hook the arming picks.
    void killed_save(const fs::path &target, std::string_view expected, std::string_view bytes,
                     std::function<void(ReplaceHooks &, std::function<void()>)> arm) {
        int code = in_child([&] {
            ReplaceHooks hooks;
            arm(hooks, [] { ::raise(SIGKILL); });
            return code_of(replace(target, Fingerprint::of(expected), bytes, hooks, records_));
        });
        ASSERT_EQ(code, -SIGKILL);
    }
    std::set<std::string> names_in(const fs::path &folder) {
        std::set<std::string> out;
        for (const auto &entry : fs::directory_iterator(folder))
            out.insert(entry.path().filename().string());
        return out;
    }
    std::size_t records() {
        std::size_t n = 0;
        if (fs::is_directory(records_.folder()))
            for (const auto &entry : fs::directory_iterator(records_.folder()))
                n += entry.path().extension() == ".save";
        return n;
    }
    fs::path docs_;
    SaveRecords records_;
};

TEST_F(Leftovers, TheNextSaveIntoTheFolderRemovesOnlyOurUnheldRecordedTemporaries) {
    fs::path target = docs_ / "notes.txt";
    write_file(target, "v1");
    // Ours once, but the name now holds another file.
    killed_save(target, "v1", "v2", [](ReplaceHooks &h, auto kill) { h.after_sync = kill; });
    ASSERT_EQ(temporaries_in(docs_), 1u);
    std::string renamed;
    for (const auto &name : names_in(docs_))
        if (name.starts_with(".tmp"))
            renamed = name;
    fs::remove(docs_ / renamed);
    write_file(docs_ / renamed, "someone else's file under that name");
    // Another program's.
    write_file(docs_ / ".tmpOTHER1", "not ours");

    // One still being written: its record is held through every sweep below.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    fs::path busy = docs_ / "busy.txt";
    write_file(busy, "b1");
    pid_t writer = ::fork();
    if (writer == 0) {
        ReplaceHooks hooks;
        hooks.after_write = [&] {
            char c = 0;
            (void)!::write(ready[1], "r", 1);
            (void)!::read(go[0], &c, 1);
        };
        ::_exit(code_of(replace(busy, Fingerprint::of("b1"), "b2", hooks, records_)));
    }
    struct Release {
        int go;
        pid_t writer;
        void now() {
            if (writer <= 0)
                return;
            (void)!::write(go, "g", 1);
            ::waitpid(std::exchange(writer, 0), nullptr, 0);
        }
        ~Release() { now(); }
    } release{go[1], writer};
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(temporaries_in(docs_), 3u);

    // Ours, from a save killed after it wrote its temporary.
    killed_save(target, "v1", "v2", [](ReplaceHooks &h, auto kill) { h.after_write = kill; });
    ASSERT_EQ(temporaries_in(docs_), 4u);
    // Ours, recorded into another folder.
    fs::create_directory(folder_ / "elsewhere");
    write_file(folder_ / "elsewhere/away.txt", "a1");
    killed_save(folder_ / "elsewhere/away.txt", "a1", "a2",
                [](ReplaceHooks &h, auto kill) { h.after_write = kill; });

    ASSERT_TRUE(replace(target, Fingerprint::of("v1"), "v2", {}, records_));
    EXPECT_EQ(read_file(target), "v2");
    EXPECT_EQ(temporaries_in(docs_), 3u) << "only the killed save's temporary goes";
    EXPECT_TRUE(fs::exists(docs_ / ".tmpOTHER1"));
    EXPECT_EQ(read_file(docs_ / renamed), "someone else's file under that name");
    EXPECT_EQ(temporaries_in(folder_ / "elsewhere"), 1u) << "a save sweeps only its own folder";

    release.now();
    EXPECT_EQ(read_file(busy), "b2");
    EXPECT_EQ(temporaries_in(docs_), 2u); // another program's, and the stranger under our old name
    // The other folder's goes at its own next save.
    ASSERT_TRUE(replace(folder_ / "elsewhere/away.txt", Fingerprint::of("a1"), "a2", {}, records_));
    EXPECT_EQ(temporaries_in(folder_ / "elsewhere"), 0u);
    EXPECT_EQ(records(), 0u);
}

TEST_F(Leftovers, ACopyWithTextTheFileLacksIsOfferedAtTheNextStartAndNeverSwept) {
    fs::path target = docs_ / "linked.txt";
    write_file(target, "old");
    fs::create_hard_link(target, docs_ / "other.txt");
    // Killed once the copy was complete, before the file was written.
    killed_save(target, "old", "the new text", [](ReplaceHooks &h, auto kill) { h.after_reserve = kill; });
    ASSERT_EQ(temporaries_in(docs_), 1u);
    // A save into the folder leaves the copy alone.
    write_file(docs_ / "plain.txt", "p");
    ASSERT_TRUE(replace(docs_ / "plain.txt", Fingerprint::of("p"), "q", {}, records_));
    ASSERT_EQ(temporaries_in(docs_), 1u);

    auto offered = records_.recover();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].parent_path(), docs_);
    EXPECT_EQ(read_file(offered[0]), "the new text");
    EXPECT_EQ(read_file(target), "old");
    // The copy is the user's file now: neither offered again nor swept.
    EXPECT_EQ(records(), 0u);
    EXPECT_TRUE(records_.recover().empty());
    ASSERT_TRUE(replace(docs_ / "plain.txt", Fingerprint::of("q"), "r", {}, records_));
    EXPECT_EQ(read_file(offered[0]), "the new text");
}

TEST_F(Leftovers, ACopyTheFileAlreadyHoldsOrAnUnfinishedOneIsRemovedAtStart) {
    struct Case {
        std::string what;
        std::function<void(ReplaceHooks &, std::function<void()>)> arm;
        std::function<void(const fs::path &)> after; // what happened to the file since
    };
    const Case cases[] = {
        {"the file was written before the kill", [](ReplaceHooks &h, auto kill) { h.after_reserve = kill; },
         [](const fs::path &target) { write_file(target, "the new text"); }},
        {"killed while the copy was written", [](ReplaceHooks &h, auto kill) { h.after_write = kill; },
         [](const fs::path &) {}},
    };
    for (const Case &c : cases) {
        fs::path target = docs_ / "linked.txt";
        fs::remove(target);
        fs::remove(docs_ / "other.txt");
        write_file(target, "old");
        fs::create_hard_link(target, docs_ / "other.txt");
        killed_save(target, "old", "the new text", c.arm);
        ASSERT_EQ(temporaries_in(docs_), 1u) << c.what;
        c.after(target);
        const std::string before = read_file(target);
        EXPECT_TRUE(records_.recover().empty()) << c.what;
        EXPECT_EQ(temporaries_in(docs_), 0u) << c.what;
        EXPECT_EQ(records(), 0u) << c.what;
        EXPECT_EQ(read_file(target), before) << c.what;
    }
}

// The file's own write failing halfway (here: a file size limit set once
// the copy is written): the old text is put back, or where even that fails
// the copy stays and is offered at the next start.
TEST_F(Leftovers, AnInPlaceWriteThatBreaksOffPutsTheOldTextBackOrKeepsTheCopy) {
    const std::string old_text(8192, 'o');
    const std::string new_text(16384, 'n');
    struct Case {
        std::string what;
        rlim_t limit;
        bool restored;
    };
    const Case cases[] = {
        {"room for the old text only", 12288, true},
        {"not even room for the old text", 4096, false},
    };
    for (const Case &c : cases) {
        fs::path target = docs_ / "linked.txt";
        fs::remove(target);
        fs::remove(docs_ / "other.txt");
        write_file(target, old_text);
        fs::create_hard_link(target, docs_ / "other.txt");
        int code = in_child([&] {
            ::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of killing us
            ReplaceHooks hooks;
            hooks.after_reserve = [&] {
                struct rlimit limit {
                    c.limit, c.limit
                };
                ::setrlimit(RLIMIT_FSIZE, &limit);
            };
            return code_of(replace(target, Fingerprint::of(old_text), new_text, hooks, records_));
        });
        EXPECT_EQ(code, 2) << c.what;
        auto offered = records_.recover();
        if (c.restored) {
            EXPECT_TRUE(read_file(target) == old_text) << c.what;
            EXPECT_EQ(temporaries_in(docs_), 0u) << c.what;
            EXPECT_TRUE(offered.empty()) << c.what;
        } else {
            ASSERT_EQ(offered.size(), 1u) << c.what;
            EXPECT_TRUE(read_file(offered[0]) == new_text) << c.what;
            fs::remove(offered[0]);
        }
        EXPECT_EQ(records(), 0u) << c.what;
    }
}

// Killed anywhere in an in-place write of a large linked file, the file is
// the old or the new text, or the new text is offered at the next start.
TEST_F(Leftovers, AKillInAnInPlaceWriteLosesNeitherText) {
    const std::string a(32 << 20, 'a');
    const std::string b(32 << 20, 'b');
    fs::path target = docs_ / "big.md";
    write_file(target, a);
    fs::create_hard_link(target, docs_ / "link.md");

    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(replace(target, Fingerprint::of(a), b, {}, records_));
    ASSERT_TRUE(replace(target, Fingerprint::of(b), a, {}, records_));
    const auto one = (std::chrono::steady_clock::now() - start) / 2;

    std::mt19937 rng(20270102);
    int offers = 0;
    for (int run = 0; run < 24; ++run) {
        const std::string now_before = read_file(target);
        const bool holds_a = now_before == a;
        ASSERT_TRUE(holds_a || now_before == b) << "run " << run;
        const std::string &new_text = holds_a ? b : a;
        pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(code_of(replace(target, Fingerprint::of(now_before), new_text, {}, records_)));
        std::uniform_int_distribution<long> delay(
            0, std::chrono::duration_cast<std::chrono::microseconds>(one).count());
        ::usleep(useconds_t(delay(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        const std::string now = read_file(target);
        auto offered = records_.recover();
        if (now != now_before && now != new_text) {
            ASSERT_EQ(offered.size(), 1u)
                << "run " << run << ": the file is neither text and nothing is offered";
            ASSERT_EQ(read_file(offered[0]), new_text) << "run " << run;
            ++offers;
        }
        ASSERT_EQ(read_file(docs_ / "link.md"), now) << "run " << run;
        // As the user would: the file gets the offered text, the copy goes.
        for (const auto &copy : offered) {
            if (now != new_text)
                write_file(target, new_text);
            fs::remove(copy);
        }
        ASSERT_TRUE(
            replace(docs_ / "link.md", Fingerprint::of(read_file(target)), read_file(target), {}, records_))
            << "run " << run;
        ASSERT_EQ(temporaries_in(docs_), 0u) << "run " << run;
        ASSERT_EQ(stat_of(target).st_nlink, 2u) << "run " << run;
    }
    std::cout << "kills that broke the file and offered the copy: " << offers << "\n";
}

} // namespace
} // namespace zoxapp::files
