// The recovery kept for every editor instance: each process with its own view
// of one user-defaults file, as separate launches without a session bus are.
#include "zoxapp/files/files.h"
#include "zoxapp/files/recovery.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zoxapp::test {
namespace {

namespace fs = std::filesystem;
using files::RecoveryEntries;
using files::RecoveryInstance;
using platform::foundation::UserDefaults;
using Texts = std::vector<std::string>;

// One editor process: its own view of the defaults file and its instance.
struct Process {
    // The lock folder lies beside the defaults file, so processes given the same file also see
    // each other's locks.
    explicit Process(const fs::path &file)
        : defaults(file), instance(defaults, file.parent_path() / "instances") {}
    // Must stay declared before the instance: members are built in this order, and the instance is
    // built from the defaults.
    UserDefaults defaults;
    RecoveryInstance instance;
};

// Each test gets a scratch folder of its own and plays several editor launches on one defaults
// file. An instance ends in one of two ways: launch() gives one that ends normally when its
// pointer goes, killed() runs one in a child that gets no chance to clean up. What is left is then
// read from disk through a fresh view, never through the view of an instance under test.
class Recovery : public ::testing::Test {
public:
    void SetUp() override {
        const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
        fs::path base = scratch && *scratch ? fs::path(scratch) : fs::temp_directory_path();
        fs::create_directories(base);
        std::string tmpl = (base / "recovery-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The "config" folder is not made here, so the first launch starts without it; the tests
        // return to that state between cases by removing it.
        file_ = dir_ / "config" / "user-defaults.json";
    }
    void TearDown() override {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Does not take over anything by itself; a test calls take_over() when it wants that step. The
    // pointer lets a test choose the moment the instance ends.
    std::unique_ptr<Process> launch() const { return std::make_unique<Process>(file_); }

    // Runs `body` in a child process that is then killed with SIGKILL; gives
    // what the body returned.
    Texts killed(const std::function<Texts(RecoveryInstance &)> &body) const {
        // The pipe carries the child's answer and also its timing: once the line has arrived, the
        // body has finished, and the kill cannot cut it short.
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(out[0]);
            // Built after the fork, so the instance belongs to the child and is gone when the
            // child is killed.
            Process p(file_);
            // The JSON writer escapes line breaks inside texts, so the first real newline marks
            // the end of the answer.
            const std::string said = nlohmann::json(body(p.instance)).dump() + "\n";
            (void)!::write(out[1], said.data(), said.size());
            // Keeps the child inside this scope until the kill, so the destructor of p never runs.
            // The loop is there because pause() returns after a handled signal.
            for (;;)
                ::pause();
        }
        ::close(out[1]);
        // The parent has closed its own write end by now; otherwise a child that died early would
        // leave the read below waiting forever instead of giving end of file.
        std::string said;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            said.push_back(c);
        ::close(out[0]);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Makes sure the child was still running when the signal came and did not end by itself.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Parses without exceptions. Anything but a list comes back as one text with the raw
        // answer, so the caller's comparison fails and shows it.
        const auto parsed = nlohmann::json::parse(said, nullptr, false);
        return parsed.is_array() ? parsed.get<Texts>() : Texts{"the child said: " + said};
    }

    // The entries on disk, as any process reads them.
    RecoveryEntries stored() const {
        // A new view reads the file itself and not what an older view may still hold in memory. A
        // missing key counts as no entries.
        UserDefaults fresh(file_);
        return files::parse_recovery(fresh.string_for_key(files::kRecoveryKey).value_or(""));
    }
    // The texts on disk, whoever holds them.
    std::multiset<std::string> stored_texts() const {
        // A multiset, so a text that was copied instead of moved shows up twice.
        std::multiset<std::string> out;
        for (const auto &[id, texts] : stored())
            out.insert(texts.begin(), texts.end());
        return out;
    }
    std::set<std::string> lock_files() const {
        std::set<std::string> out;
        // When the folder does not exist the iterator sets the error code, the loop is skipped and
        // the result is an empty set.
        std::error_code ec;
        for (fs::directory_iterator it(dir_ / "config" / "instances", ec), end; !ec && it != end;
             it.increment(ec))
            out.insert(it->path().filename().string());
        return out;
    }

protected:
    fs::path dir_;
    fs::path file_;
};

// Instance a runs through the whole case while a second one ends in the way the case names. The
// work then passes from hand to hand: the third takes it and ends, the fifth takes it and is
// killed, and the last launch still finds it. In between, starts made while the holder runs must
// get nothing.
TEST_F(Recovery, AStartingInstanceRestoresTheWorkOfGoneInstancesOnceAndKeepsItAsItsOwn) {
    const std::string b_text = R"({"documents":[{"name":"b1","text":"one"},{"name":"b2","text":"two"}]})";
    struct Case {
        const char *what;
        std::function<void(const Recovery &)> second_ends; // stores and ends
        Texts restored;
    };
    const Case cases[] = {
        {"killed",
         [&](const Recovery &t) {
             EXPECT_EQ(t.killed([&](RecoveryInstance &b) {
                 return Texts{b.store(b_text) ? "stored" : "not stored"};
             }),
                       Texts{"stored"});
         },
         {b_text}},
        {"ended with unsaved work",
         [&](const Recovery &t) { EXPECT_TRUE(t.launch()->instance.store(b_text)); },
         {b_text}},
        {"ended with nothing unsaved",
         [&](const Recovery &t) {
             // Storing an empty text withdraws the earlier one, so this instance ends with nothing
             // to hand on.
             auto b = t.launch();
             EXPECT_TRUE(b->instance.store(b_text));
             EXPECT_TRUE(b->instance.store(""));
         },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with neither a defaults file nor lock files; the instances of the case
        // before are already gone.
        fs::remove_all(file_.parent_path());
        auto a = launch();
        ASSERT_TRUE(a->instance.store("a's work"));
        // On return the second instance has ended: killed and waited for, or destroyed inside the
        // function.
        c.second_ends(*this);

        auto third = launch();
        EXPECT_EQ(third->instance.take_over(), c.restored);
        // The entry of a stays under its own id, and the restored texts now stand under the
        // third's id; the second's id is no longer there.
        RecoveryEntries want{{a->instance.id(), {"a's work"}}};
        if (!c.restored.empty())
            want[third->instance.id()] = c.restored;
        EXPECT_EQ(stored(), want) << "taken over, not copied";
        // The third still runs and holds the texts, so another start finds no work of a gone
        // instance.
        EXPECT_EQ(launch()->instance.take_over(), Texts{}) << "restored once";
        EXPECT_EQ(lock_files(),
                  (std::set<std::string>{a->instance.id() + ".lock", third->instance.id() + ".lock"}))
            << "the lock of an instance that is gone is removed";

        EXPECT_EQ(killed([](RecoveryInstance &fourth) { return fourth.take_over(); }), Texts{})
            << "the third still runs";
        // The taker ends, the next one is killed in turn: what they took is not lost.
        third.reset();
        // The third ended normally but with the texts still stored as its own, so they are up for
        // the next start. The fifth takes them and is killed at once.
        EXPECT_EQ(killed([](RecoveryInstance &fifth) { return fifth.take_over(); }), c.restored);
        EXPECT_EQ(launch()->instance.take_over(), c.restored) << "the killed fifth held it";
        EXPECT_EQ(stored_texts().count("a's work"), 1u) << "a running instance's work is never taken";
    }
}

// In the older shape the value is the recovery text itself, without a list of instances around it.
// When it reads as the page's documents, the first start takes it and writes it back in the new
// shape under its own id.
TEST_F(Recovery, AValueOfTheOlderShapeIsRestoredAsOneGoneInstancesWork) {
    struct Case {
        const char *what;
        std::string old;
        Texts restored;
    };
    const Case cases[] = {
        {"the page's text",
         R"({"documents":[{"name":"a.md","text":"x","language":"markdown"}]})",
         {R"({"documents":[{"name":"a.md","text":"x","language":"markdown"}]})"}},
        // Not the page's: kept aside, not restored (see the damaged-text cases).
        {"text that is not JSON", "[unsaved]", {}},
        {"JSON of another shape", R"({"instances":{"x":"not a list"}})", {}},
        {"empty", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file_.parent_path());
        {
            // The scope ends this view before the first launch, and synchronize() puts the value
            // on disk where the launch reads it.
            UserDefaults before(file_);
            ASSERT_TRUE(before.set_object(files::kRecoveryKey, c.old));
            ASSERT_TRUE(before.synchronize());
        }
        auto first = launch();
        EXPECT_EQ(first->instance.take_over(), c.restored);
        EXPECT_EQ(stored(), (c.restored.empty() ? RecoveryEntries{}
                                                : RecoveryEntries{{first->instance.id(), c.restored}}));
        // Nothing is left to take: the first instance still runs and holds whatever was restored.
        EXPECT_EQ(launch()->instance.take_over(), Texts{});
        // Its next recovery replaces what it took.
        ASSERT_TRUE(first->instance.store("newer"));
        EXPECT_EQ(stored(), (RecoveryEntries{{first->instance.id(), {"newer"}}}));
    }
}

// What the page cannot read never reaches it: the whole records before the
// damage do, re-encoded, and the damaged text is kept in a file of its own.
TEST_F(Recovery, ADamagedTextGivesThePageTheWholeDocumentsItHoldsAndIsKeptAside) {
    const std::string a = R"({"name":"a.md","text":"alpha","language":"markdown","location":"/notes/a.md"})";
    // The nested braces and brackets matter: the end of this record is not at the first closing
    // brace, so a reader that only looks for one would cut it short.
    const std::string b = R"({"name":"b.txt","text":"beta","nested":{"list":[1,{"x":null}]}})";
    const std::string page = R"({"documents":[)" + a + "," + b + "]}";
    const std::string only_a = R"({"documents":[)" + a + "]}";
    struct Case {
        const char *what;
        std::string stored;
        std::string restored; // what the page gets; empty for nothing
        bool damaged;
    };
    // The cuts are found by searching the text: the first keeps "be" of "beta", the second ends
    // right after the comma behind record a, the third stops inside the nested list of b. In
    // these, a is whole and b is not, so only a is restored. Records of the wrong kind, such as a
    // number as text or a bare string, are left out in the same way, and a top-level array gives
    // nothing although its record is whole.
    const Case cases[] = {
        {"the page's own text", page, page, false},
        {"cut inside the second record's text", page.substr(0, page.find("beta") + 2), only_a, true},
        {"cut right after the first record", page.substr(0, page.find(b)), only_a, true},
        {"cut inside a nested value of a record", page.substr(0, page.find("null")), only_a, true},
        {"cut inside the first record", page.substr(0, page.find("alpha")), "", true},
        {"a record that is not one", R"({"documents":[)" + a + R"(,{"name":"c","text":3},"x"]})", only_a,
         true},
        {"the page's text, a NUL and bytes", page + std::string(1, '\0') + "\x01\x02 trailing", page, true},
        {"not JSON", "[unsaved]", "", true},
        {"JSON of another shape", R"({"instances":{"x":"not a list"}})", "", true},
        {"records in a top-level array", "[" + a + "]", "", true},
    };
    const std::string gone_id(32, 'e'); // an instance that ended without a lock left
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file_.parent_path());
        {
            UserDefaults before(file_);
            // The inner braces make a list of one text, so the value is
            // {"instances":{"eee…":["…"]}}. dump() escapes the NUL and control bytes, which
            // therefore reach the file and come back unchanged.
            const nlohmann::json value = {{"instances", {{gone_id, {c.stored}}}}};
            ASSERT_TRUE(before.set_object(files::kRecoveryKey, value.dump()));
            ASSERT_TRUE(before.synchronize());
        }
        // Must exist before take_over() runs, or the messages about the damage would be missed.
        zox_process::testing::LogCapture capture;
        auto first = launch();
        const Texts got = first->instance.take_over();
        // Re-encoded, a text may come in another order of members.
        auto as_json = [](const Texts &texts) {
            std::vector<nlohmann::json> out;
            for (const auto &text : texts)
                out.push_back(nlohmann::json::parse(text, nullptr, false));
            return out;
        };
        const Texts want = c.restored.empty() ? Texts{} : Texts{c.restored};
        EXPECT_EQ(as_json(got), as_json(want));
        // Comparing as JSON is enough for a re-encoded text; one that was not damaged must come
        // back byte for byte.
        if (!c.damaged) {
            EXPECT_EQ(got, want) << "a text that reads goes as it is";
        }
        std::vector<fs::path> aside;
        for (const auto &e : fs::directory_iterator(file_.parent_path()))
            if (e.path().filename().string().starts_with("user-defaults.json.damaged-recovery-"))
                aside.push_back(e.path());
        if (!c.damaged) {
            EXPECT_TRUE(aside.empty());
            EXPECT_TRUE(capture.messages().empty());
            // The text has only changed hands: same bytes, now under the id of the instance that
            // runs.
            EXPECT_EQ(stored(), (RecoveryEntries{{first->instance.id(), {c.stored}}}));
            continue;
        }
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream in(aside[0], std::ios::binary);
        // The copy holds the entire stored text, including the part that could be restored. The
        // comparison goes on past the NUL, since both sides are strings with a length.
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == c.stored) << "not byte for byte";
        // The copy may hold the user's unsaved work, so only the owner may read it.
        EXPECT_EQ(fs::status(aside[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_EQ(capture.count(aside[0].string()), 1u);
        // The page's text followed by a NUL and bytes is the one damaged case that gives back both
        // records; the other cases give one or none, each with its own wording.
        EXPECT_EQ(capture.count(c.restored.empty()   ? "no document in it could be read, so none is restored"
                                : c.restored == page ? "restored the 2 whole documents read from it"
                                                     : "restored the whole document read from it"),
                  1u);
        // Kept aside, it is not kept as it was: what reads of it is this instance's work now.
        EXPECT_EQ(stored(), (got.empty() ? RecoveryEntries{} : RecoveryEntries{{first->instance.id(), got}}));
        // The damaged text is dealt with once: a later start neither restores it nor finds it in
        // the defaults.
        EXPECT_EQ(launch()->instance.take_over(), Texts{});
    }
}

TEST_F(Recovery, ACleanEndWithNothingUnsavedLeavesNoEntryAndNoLock) {
    {
        auto p = launch();
        EXPECT_EQ(p->instance.take_over(), Texts{});
        ASSERT_TRUE(p->instance.store("draft"));
        // While an instance runs there is exactly its own lock file; it goes when the instance
        // ends at the close of this scope.
        EXPECT_EQ(lock_files(), std::set<std::string>{p->instance.id() + ".lock"});
        ASSERT_TRUE(p->instance.store(""));
    }
    UserDefaults fresh(file_);
    // With the last entry gone the key itself is removed, not left with an empty value.
    EXPECT_FALSE(fresh.object_for_key(files::kRecoveryKey));
    EXPECT_EQ(lock_files(), std::set<std::string>{});
    // A killed instance that had nothing unsaved leaves only its lock file, which the next start removes.
    EXPECT_EQ(killed([](RecoveryInstance &k) { return Texts{k.store("") ? "ok" : "failed"}; }), Texts{"ok"});
    // The kill skipped the clean-up that removed the lock above.
    EXPECT_EQ(lock_files().size(), 1u);
    auto next = launch();
    EXPECT_EQ(next->instance.take_over(), Texts{});
    EXPECT_EQ(lock_files(), std::set<std::string>{next->instance.id() + ".lock"});
}

// Each writer stores after every one of its edits, as a page does; the last
// text of each must be there at the end.
TEST_F(Recovery, ConcurrentWritersKeepEachOthersEntries) {
    constexpr int kWriters = 4, kEdits = 40;
    // Each writer has its own view and instance, so it must pick up what the others wrote
    // meanwhile: a store that wrote back an old view would drop their entries. On return the
    // instance ends normally with its last text still stored.
    auto write = [this](int who) {
        Process p(file_);
        int failures = 0;
        for (int k = 0; k < kEdits; ++k)
            failures += !p.instance.store("w" + std::to_string(who) + "-" + std::to_string(k));
        return failures;
    };
    // Both ways are needed: a lock owned by a process, as POSIX record locks are, keeps processes
    // apart but not threads of one process. The threads come first and are joined, so none of them
    // is running when the children are forked.
    for (bool processes : {false, true}) {
        SCOPED_TRACE(processes ? "processes" : "threads, each with its own view");
        fs::remove_all(file_.parent_path());
        // The writers end with their work unsaved: their entries stay.
        if (processes) {
            std::vector<pid_t> children;
            for (int who = 0; who < kWriters; ++who) {
                const pid_t pid = ::fork();
                ASSERT_GE(pid, 0);
                // _exit leaves the child without running the test program's exit handlers; the
                // writer's instance has already ended inside write().
                if (pid == 0)
                    ::_exit(write(who) == 0 ? 0 : 1);
                children.push_back(pid);
            }
            for (pid_t pid : children) {
                int status = 0;
                ASSERT_EQ(::waitpid(pid, &status, 0), pid);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            }
        } else {
            // The gate holds the threads back until all are made, so that their stores overlap
            // instead of running one after another.
            std::promise<void> go;
            std::shared_future<void> gate = go.get_future().share();
            std::atomic<int> failures{0};
            std::vector<std::thread> writers;
            for (int who = 0; who < kWriters; ++who)
                writers.emplace_back([&, who] {
                    gate.wait();
                    failures += write(who);
                });
            go.set_value();
            for (auto &t : writers)
                t.join();
            EXPECT_EQ(failures.load(), 0);
        }
        // Only the last edit of each writer counts, from "w0-39" to "w3-39", because every store
        // replaces that writer's text before it.
        std::multiset<std::string> want;
        for (int who = 0; who < kWriters; ++who)
            want.insert("w" + std::to_string(who) + "-" + std::to_string(kEdits - 1));
        EXPECT_EQ(stored_texts(), want);
        // One entry for each writer: a lost update would leave fewer than four.
        EXPECT_EQ(stored().size(), std::size_t(kWriters));
    }
}

} // namespace
} // namespace zoxapp::test
