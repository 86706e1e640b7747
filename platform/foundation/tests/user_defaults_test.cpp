/*
 * Runs the UserDefaults store against real files and checks value kinds, refusals, the moment of
 * writing, recovery from damage, concurrent writers and symbolic links. The fixture makes a new
 * folder for a test and puts the settings path in a subfolder that is not created yet. A recurring
 * pattern is to change one instance, synchronize it and open a second one on the same path, which
 * plays the part of a relaunch and shows what reached the disk. LogCapture collects the messages
 * the store logs, and others() lists files beyond the settings file and its lock, so leftovers and
 * copies kept aside can be counted.
 */
#include "platform/foundation/user_defaults.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::foundation::DefaultsValue;
using platform::foundation::SetObjectError;
using platform::foundation::UserDefaults;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test under the scratch folder CTest gives us (or /tmp).
class UserDefaultsTest : public ::testing::Test {
protected:
    // An unset or empty scratch variable falls back to the system's temporary folder. The config
    // subfolder in file_ is deliberately not created, so tests can see when the store makes it.
    void SetUp() override {
        const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
        fs::path base = scratch && *scratch ? fs::path(scratch) : fs::temp_directory_path();
        fs::create_directories(base);
        std::string tmpl = (base / "defaults-XXXXXX").string();
        // mkdtemp replaces the X's inside tmpl, so tmpl names the real folder only after this
        // call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = dir_ / "config" / "user-defaults.json";
    }
    void TearDown() override {
        // With an error code, a failed cleanup does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static void write(const fs::path &path, const std::string &text) {
        fs::create_directories(path.parent_path());
        // The unnamed stream is closed at the end of the statement, so the text is in the file
        // before the helper returns. Existing contents are replaced.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty text, so callers that depend on its existence
    // check that separately.
    static std::string read(const fs::path &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every name in the folder apart from the defaults file and its lock file.
    std::vector<std::string> others() const { return names_in(file_.parent_path(), {file_, lock_file()}); }
    // Sorted, because a directory listing has no fixed order. The folder must exist, or the
    // iterator throws.
    static std::vector<std::string> names_in(const fs::path &folder, const std::vector<fs::path> &skip = {}) {
        std::vector<std::string> names;
        for (auto &e : fs::directory_iterator(folder))
            if (std::find(skip.begin(), skip.end(), e.path()) == skip.end())
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Has to match the name the store gives its lock file, or others() would report the lock as a
    // stray.
    fs::path lock_file() const { return file_.string() + ".lock"; }

    fs::path dir_;
    fs::path file_;
};

TEST_F(UserDefaultsTest, ValuesSurviveARelaunchWithTheirKinds) {
    struct Case {
        const char *key;
        DefaultsValue value;
    };
    // These are the edges of the four kinds: both integer limits, a whole double that must not
    // return as an integer, the smallest denormal, and digits kept as text. The plain literal must
    // become a string and not a bool. The awkward text is built with an explicit length so that it
    // carries on past its NUL.
    const std::vector<Case> cases = {
        {"flag.on", true},
        {"flag.off", false},
        {"int.zero", std::int64_t{0}},
        {"int.min", std::numeric_limits<std::int64_t>::min()},
        {"int.max", std::numeric_limits<std::int64_t>::max()},
        {"double.whole", 2.0},
        {"double.tenth", 0.1},
        {"double.negzero", -0.0},
        {"double.huge", 1e300},
        {"double.tiny", std::numeric_limits<double>::denorm_min()},
        {"text.empty", std::string()},
        {"text.number", std::string("42")},
        {"text.plain", "a literal stays a text"},
        {"text.awkward", std::string("quote \" backslash \\ newline \n nul \0 end", 38)},
        {"text.unicode", std::string("caf\xC3\xA9 \xF0\x9F\x98\x80")},
    };
    {
        UserDefaults defaults(file_);
        for (auto &c : cases)
            ASSERT_TRUE(defaults.set_object(c.key, c.value)) << c.key;
        // The block ends right after this, so the first instance is gone before the second one
        // reads the file.
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults relaunched(file_);
    for (auto &c : cases) {
        auto got = relaunched.object_for_key(c.key);
        ASSERT_TRUE(got) << c.key;
        // Comparing the index as well makes a changed kind show up as such in the failure message.
        EXPECT_EQ(got->index(), c.value.index()) << c.key;
        EXPECT_EQ(*got, c.value) << c.key;
    }
    // -0.0 equals 0.0, so the comparison in the loop would not notice a lost sign.
    EXPECT_TRUE(std::signbit(*relaunched.double_for_key("double.negzero")));
}

// The text, integer and double all stand for five, so a getter that converted between kinds would
// find something to return and fail the test.
TEST_F(UserDefaultsTest, EachGetterAnswersOnlyForItsOwnKind) {
    UserDefaults defaults(file_);
    ASSERT_TRUE(defaults.set_object("text", "5"));
    ASSERT_TRUE(defaults.set_object("int", std::int64_t{5}));
    ASSERT_TRUE(defaults.set_object("double", 5.0));
    ASSERT_TRUE(defaults.set_object("bool", true));

    EXPECT_EQ(defaults.string_for_key("text"), "5");
    EXPECT_EQ(defaults.integer_for_key("int"), 5);
    EXPECT_EQ(defaults.double_for_key("double"), 5.0);
    EXPECT_EQ(defaults.bool_for_key("bool"), true);

    // The "missing" key shows that an absent entry and one of another kind give the same answer.
    for (const char *key : {"int", "double", "bool", "missing"})
        EXPECT_FALSE(defaults.string_for_key(key)) << key;
    for (const char *key : {"text", "double", "bool"})
        EXPECT_FALSE(defaults.integer_for_key(key)) << key;
    for (const char *key : {"text", "int", "bool"})
        EXPECT_FALSE(defaults.double_for_key(key)) << key;
    for (const char *key : {"text", "int", "double"})
        EXPECT_FALSE(defaults.bool_for_key(key)) << key;

    // A removal shows in this instance at once, without a synchronize.
    defaults.remove_object("text");
    EXPECT_FALSE(defaults.object_for_key("text"));
}

TEST_F(UserDefaultsTest, RefusesWhatTheFileCannotHoldAndKeepsTheOldValue) {
    UserDefaults defaults(file_);
    ASSERT_TRUE(defaults.set_object("k", "old"));
    struct Case {
        std::string key;
        DefaultsValue value;
        SetObjectError error;
    };
    // The malformed texts are a byte UTF-8 does not use, a lead byte with nothing after it, an
    // overlong form of "/" (U+002F), the surrogate U+D800 and the value U+110000. They cover the
    // separate checks a validator needs, beyond simply spotting stray high bytes.
    const std::vector<Case> cases = {
        {"k", std::string("bad \xFF byte"), SetObjectError::TextNotUtf8},
        {"k", std::string("cut \xC3"), SetObjectError::TextNotUtf8},
        {"k", std::string("overlong \xC0\xAF"), SetObjectError::TextNotUtf8},
        {"k", std::string("surrogate \xED\xA0\x80"), SetObjectError::TextNotUtf8},
        {"k", std::string("past U+10FFFF \xF4\x90\x80\x80"), SetObjectError::TextNotUtf8},
        {"k", std::numeric_limits<double>::quiet_NaN(), SetObjectError::NotFinite},
        {"k", -std::numeric_limits<double>::infinity(), SetObjectError::NotFinite},
        {"bad\xFFkey", "v", SetObjectError::KeyNotUtf8},
    };
    for (auto &c : cases) {
        auto r = defaults.set_object(c.key, c.value);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.error);
    }
    // Seven refused values were aimed at this key, and none may have replaced or cleared it.
    EXPECT_EQ(defaults.string_for_key("k"), "old");
    EXPECT_TRUE(defaults.synchronize());
    // The refusals must not spoil the pending change either: the old value still reaches the file.
    EXPECT_EQ(UserDefaults(file_).string_for_key("k"), "old");
}

TEST_F(UserDefaultsTest, WritesOnlyOnSynchronizeAndLeavesNoTemporaryFiles) {
    UserDefaults defaults(file_);
    // Reading from a path that does not exist is an ordinary empty start.
    EXPECT_FALSE(defaults.object_for_key("k"));
    EXPECT_TRUE(defaults.synchronize()); // nothing to write
    // Not even the folder appears, so a program that just reads its settings leaves nothing
    // behind.
    EXPECT_FALSE(fs::exists(file_.parent_path()));

    ASSERT_TRUE(defaults.set_object("k", "v"));
    EXPECT_FALSE(fs::exists(file_));     // nothing reaches the disk before synchronize
    EXPECT_TRUE(defaults.synchronize()); // creates the missing folders
    EXPECT_EQ(UserDefaults(file_).string_for_key("k"), "v");

    // Removing the last key is a change like any other and has to be written, or the key would
    // return at the next launch.
    defaults.remove_object("k");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_FALSE(UserDefaults(file_).object_for_key("k"));
    EXPECT_TRUE(others().empty());
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::others_read, fs::perms::none);
    // Compared exactly, so an extra permission bit on the lock file fails here, whereas the
    // settings file is tested just for reading by others.
    EXPECT_EQ(fs::status(lock_file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(UserDefaultsTest, AFailedWriteIsReportedAndRetriedLater) {
    // A plain file where the config folder should be: every write fails, even as root.
    write(file_.parent_path(), "in the way");
    zox_process::testing::LogCapture capture;
    UserDefaults defaults(file_);
    ASSERT_TRUE(defaults.set_object("k", "v"));
    EXPECT_FALSE(defaults.synchronize());
    // One failed synchronize gives one message.
    EXPECT_EQ(capture.count("user defaults: cannot write"), 1u);
    EXPECT_EQ(defaults.string_for_key("k"), "v"); // still in this process's view

    // With the plain file out of the way the store can create its folder, and no second set_object
    // is needed before trying again.
    fs::remove(file_.parent_path());
    EXPECT_TRUE(defaults.synchronize()); // the unsaved change is still pending
    EXPECT_EQ(UserDefaults(file_).string_for_key("k"), "v");
}

// Without a path the values live in the instance alone. synchronize answers false, so a caller
// cannot mistake that for a successful save.
TEST_F(UserDefaultsTest, InMemoryDefaultsNeverClaimToBeSaved) {
    UserDefaults defaults{fs::path()};
    ASSERT_TRUE(defaults.set_object("k", "v"));
    EXPECT_EQ(defaults.string_for_key("k"), "v");
    EXPECT_FALSE(defaults.synchronize());
}

// Bytes no JSON parser makes sense of, the same on every run.
std::string random_bytes(std::size_t size) {
    // The standard fixes the output of this engine for a given seed. Taking the low eight bits
    // directly avoids a distribution, whose results may differ between libraries.
    std::mt19937 random(20270102);
    std::string out(size, '\0');
    for (auto &c : out)
        c = static_cast<char>(random() & 0xff);
    return out;
}

// A damaged file must be moved aside byte for byte, whatever whole members it begins with must be
// restored and written back, and one log line must tell of both. The last case is the control: a
// valid file is left as it is.
TEST_F(UserDefaultsTest, AnUnusableFileIsKeptAsideAndWhatReadsOfItIsRestored) {
    using Values = std::map<std::string, DefaultsValue>;
    // The value as the store should return it, with the escapes resolved. The text below holds the
    // same document escaped inside a JSON string, so quotes and braces within it must not be taken
    // for structure.
    const std::string recovery = R"({"documents": [{"name": "a.txt", "text": "unsaved"}]})";
    const std::string whole =
        R"({"k": "v", "editor.recovery.v1": "{\"documents\": [{\"name\": \"a.txt\", \"text\": \"unsaved\"}]}", "n": 12})";
    struct Case {
        const char *name;
        std::string contents;
        // Null marks the case where no damage is expected; otherwise a part of the log line.
        const char *why;
        Values restored; // what the store reads back; nothing else is there
    };
    // A member counts once the token after its value has been read. Cutting two characters off the
    // whole text leaves "n": 1, which must not be restored as 1 when the file said 12. Cutting
    // before the comma leaves a closed string that is dropped for the same reason. When bytes
    // follow a closed object, its members are whole and all of them return.
    const std::vector<Case> cases = {
        {"garbage", "this is not json", "is not valid JSON", {}},
        {"empty", "", "is not valid JSON", {}},
        {"not utf-8", "{\"k\": \"\xFF\"}", "is not valid JSON", {}},
        {"array root", R"([{"k": "v"}, 2, 3])", "does not hold a JSON object", {}},
        {"string root", "\"text\"", "does not hold a JSON object", {}},
        {"10 MB of random bytes", random_bytes(10 << 20), "is not valid JSON", {}},
        {"truncated after a complete member", R"({"k": "v", "other": )", "is not valid JSON", {{"k", "v"}}},
        {"truncated inside a string",
         whole.substr(0, whole.find("unsaved")),
         "is not valid JSON",
         {{"k", "v"}}},
        {"truncated after a string",
         whole.substr(0, whole.find(", \"n\"")),
         "is not valid JSON",
         {{"k", "v"}}},
        {"truncated inside a number",
         whole.substr(0, whole.size() - 2),
         "is not valid JSON",
         {{"k", "v"}, {"editor.recovery.v1", recovery}}},
        {"truncated inside a literal", R"({"k": "v", "on": tru)", "is not valid JSON", {{"k", "v"}}},
        {"cut inside a nested value",
         R"({"list": [1, {"a": [true]}], "k": "v", "cut": [1, 2)",
         "is not valid JSON",
         {{"k", "v"}}},
        {"an object, a NUL, then bytes",
         whole + std::string(1, '\0') + random_bytes(8000),
         "has bytes after its JSON value",
         {{"k", "v"}, {"editor.recovery.v1", recovery}, {"n", std::int64_t{12}}}},
        {"an object padded with NULs",
         R"({"k": "v"})" + std::string(64, '\0'),
         "has bytes after its JSON value",
         {{"k", "v"}}},
        {"a valid file",
         whole + "\n",
         nullptr,
         {{"k", "v"}, {"editor.recovery.v1", recovery}, {"n", std::int64_t{12}}}},
    };
    // Includes keys that must stay absent: those of cut members, "a" from inside a nested value,
    // and "list", which holds an array that no getter returns.
    const std::vector<std::string> keys = {"k", "editor.recovery.v1", "n", "other", "on", "list", "cut", "a"};
    auto read_back = [&](const UserDefaults &defaults) {
        Values out;
        for (auto &key : keys)
            if (auto value = defaults.object_for_key(key))
                out[key] = *value;
        return out;
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Copies kept aside in an earlier case would otherwise be counted again below.
        fs::remove_all(file_.parent_path());
        write(file_, c.contents);
        // Created before the store, so messages logged while it opens and loads are caught.
        zox_process::testing::LogCapture capture;
        {
            UserDefaults defaults(file_);
            EXPECT_EQ(read_back(defaults), c.restored);
            if (!c.why) {
                EXPECT_TRUE(capture.messages().empty());
                EXPECT_TRUE(others().empty());
                // A valid file is not even reformatted: its trailing newline is still there.
                EXPECT_EQ(read(file_), c.contents); // not rewritten
                continue;
            }
            // Later checks use the single captured line, so the case stops here if the count is
            // wrong.
            ASSERT_EQ(capture.count(c.why), 1u);
            // Written back at once, not only in this process's memory.
            EXPECT_EQ(read_back(UserDefaults(file_)), c.restored);
            // With nothing restored there is nothing to write back, so the path stays empty until
            // the next synchronize.
            EXPECT_EQ(fs::exists(file_), !c.restored.empty());
            // Recovery must leave the store usable, so an ordinary change is made and saved on top
            // of it.
            ASSERT_TRUE(defaults.set_object("fresh", "f"));
            EXPECT_TRUE(defaults.synchronize());
        }
        auto kept = others();
        ASSERT_EQ(kept.size(), 1u);
        // rfind with position 0 tests for a prefix; the timestamp after it varies.
        EXPECT_EQ(kept[0].rfind("user-defaults.json.corrupt-", 0), 0u) << kept[0];
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing 10 MB of bytes.
        EXPECT_TRUE(read(file_.parent_path() / kept[0]) == c.contents) << "not byte for byte";
        // The total is still one, so neither the second instance nor the later write reported the
        // same damage again.
        ASSERT_EQ(capture.messages().size(), 1u);
        const std::string line = capture.messages()[0];
        EXPECT_NE(line.find(kept[0]), std::string::npos) << line;
        // The message has two endings, one for a start from nothing and one that names the
        // restored keys in backquotes.
        if (c.restored.empty()) {
            EXPECT_NE(line.find("nothing in it could be read back, so started empty"), std::string::npos)
                << line;
        } else {
            for (auto &[key, value] : c.restored)
                EXPECT_NE(line.find("`" + key + "`"), std::string::npos) << line;
            EXPECT_NE(line.find("restored them"), std::string::npos) << line;
        }
        // A last look from the disk: the later write must have kept the restored values and added
        // the new one.
        UserDefaults relaunched(file_);
        Values want = c.restored;
        EXPECT_EQ(read_back(relaunched), want);
        EXPECT_EQ(relaunched.string_for_key("fresh"), "f");
    }
}

// The rounds can fall within one second, where the timestamps are equal, so the copies stay apart
// only if a taken name is never reused.
TEST_F(UserDefaultsTest, RepeatedCorruptionKeepsEveryCopy) {
    zox_process::testing::LogCapture capture;
    for (int i = 0; i < 3; ++i) {
        write(file_, "broken " + std::to_string(i));
        // A temporary instance opens the broken file, moves it aside and is gone before the next
        // round writes a new one.
        UserDefaults(file_).object_for_key("k");
    }
    auto kept = others();
    ASSERT_EQ(kept.size(), 3u);
    std::vector<std::string> contents;
    for (auto &name : kept)
        contents.push_back(read(file_.parent_path() / name));
    // The order of the copies' names is not under test, just that no contents were lost.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"broken 0", "broken 1", "broken 2"}));
}

// A folder at the settings path is neither a missing file nor one with bad contents. It is moved
// aside whole, which frees the path for the next write.
TEST_F(UserDefaultsTest, AnUnreadablePathIsKeptAside) {
    fs::create_directories(file_); // a folder where the file should be
    write(file_ / "inside", "x");
    zox_process::testing::LogCapture capture;
    UserDefaults defaults(file_);
    EXPECT_FALSE(defaults.object_for_key("k"));
    EXPECT_EQ(capture.count("cannot be read"), 1u);
    ASSERT_TRUE(defaults.set_object("k", "v"));
    EXPECT_TRUE(defaults.synchronize());
    auto kept = others();
    ASSERT_EQ(kept.size(), 1u);
    // The folder kept its contents when it was renamed.
    EXPECT_EQ(read(file_.parent_path() / kept[0] / "inside"), "x");
}

TEST_F(UserDefaultsTest, AFileThatCannotBeMovedAsideIsNeverWritten) {
    // procfs refuses renames, even for root.
    fs::path file = "/proc/version";
    // Checked to be non-empty, because two failed reads would also compare equal at the end.
    std::string before = read(file);
    ASSERT_FALSE(before.empty());
    zox_process::testing::LogCapture capture;
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.object_for_key("k"));
    EXPECT_EQ(capture.count("cannot be moved aside"), 1u);
    // The change is accepted in memory, but synchronize must refuse: writing would replace
    // contents of which no copy could be kept.
    ASSERT_TRUE(defaults.set_object("k", "v"));
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(read(file), before);
}

// An array, an object, a null and an integer beyond the signed range have no kind among the
// defaults. Here 18446744073709551615 is 2^64 - 1, while int64 ends at 9223372036854775807. The
// getters answer nothing for them, yet a write of another key must carry them along.
TEST_F(UserDefaultsTest, EntriesOfOtherKindsAreKeptAcrossWrites) {
    write(file_, R"({"list": [1, "two"], "dict": {"a": null}, "nothing": null,
                    "big": 18446744073709551615, "k": "old"})");
    {
        UserDefaults defaults(file_);
        for (const char *key : {"list", "dict", "nothing", "big"})
            EXPECT_FALSE(defaults.object_for_key(key)) << key;
        ASSERT_TRUE(defaults.set_object("k", "new"));
        ASSERT_TRUE(defaults.synchronize());
    }
    // The getters cannot see these entries, so the raw text is searched. The needles rely on the
    // store putting a space after a colon.
    std::string text = read(file_);
    for (const char *needle :
         {"\"two\"", "\"a\": null", "\"nothing\": null", "18446744073709551615", "\"new\""})
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
}

TEST_F(UserDefaultsTest, ManyThreadsShareOneInstance) {
    write(file_, R"({"seed": 1})");
    UserDefaults defaults(file_);
    // 8 threads with 50 keys give 400 entries. A thread writes under its own prefix, so it knows
    // what it must read back whatever the others do.
    constexpr int kThreads = 8, kKeys = 50;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            if (defaults.integer_for_key("seed") != 1) // first use races with the others
                ++failures;
            for (int k = 0; k < kKeys; ++k) {
                std::string key = "t" + std::to_string(t) + "." + std::to_string(k);
                if (!defaults.set_object(key, std::int64_t{k}) || defaults.integer_for_key(key) != k)
                    ++failures;
                // True for k = 0, 10, 20, 30 and 40, so five writes per thread overlap with
                // changes made by the others.
                if (k % 10 == 0 && !defaults.synchronize())
                    ++failures;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // The last synchronize in a thread comes at k = 40, so the keys from 41 to 49 may still be
    // waiting to be written.
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults relaunched(file_);
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(relaunched.integer_for_key("t" + std::to_string(t) + "." + std::to_string(k)), k);
    EXPECT_TRUE(others().empty());
}

// One writer of its own keys, as another instance of the application would
// be: it removes its old key and synchronizes after every change.
int write_own_keys(const fs::path &file, const std::string &who, int count) {
    UserDefaults defaults(file);
    // Failures are counted and returned, because a forked child can report to the test through its
    // exit status but not through a failed expectation.
    int failures = 0;
    // Not synchronized separately; it goes out together with the first key.
    defaults.remove_object(who + ".old");
    for (int k = 0; k < count; ++k)
        if (!defaults.set_object(who + "." + std::to_string(k), std::int64_t{k}) || !defaults.synchronize())
            ++failures;
    return failures;
}

// Two writers with separate keys must merge their changes instead of writing back an older copy of
// the whole file. It runs with threads and with processes, since the lock has to hold in both
// settings.
TEST_F(UserDefaultsTest, TwoWritersOnOneFileLoseNothing) {
    constexpr int kKeys = 200;
    for (bool processes : {false, true}) {
        SCOPED_TRACE(processes ? "two processes" : "two instances in one process");
        fs::remove_all(file_.parent_path());
        write(file_, R"({"a.old": 1, "b.old": 2, "kept": 3})");
        // Holds a view from before the writers ran, so it can show that old values are not mixed
        // back in after the merge.
        UserDefaults watcher(file_);
        ASSERT_EQ(watcher.integer_for_key("a.old"), 1); // loaded before the writers start

        if (processes) {
            // Serves as a starting gate: nothing is written to it, and the children wait until
            // closing the write end gives them an end of file.
            int gate[2];
            ASSERT_EQ(::pipe(gate), 0);
            std::vector<pid_t> children;
            for (const char *who : {"a", "b"}) {
                pid_t pid = ::fork();
                ASSERT_GE(pid, 0);
                // The child closes its own copy of the write end, without which its read would
                // never see the end of file. It leaves through _exit, so it does not run the
                // fixture's teardown and delete the shared folder.
                if (pid == 0) {
                    ::close(gate[1]);
                    char c;
                    // At the end of file read returns 0 and the loop ends; a signal merely
                    // restarts the wait.
                    while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {
                    }
                    ::_exit(write_own_keys(file_, who, kKeys) == 0 ? 0 : 1);
                }
                children.push_back(pid);
            }
            ::close(gate[0]);
            ::close(gate[1]); // both start now
            for (pid_t pid : children) {
                int status = 0;
                ASSERT_EQ(::waitpid(pid, &status, 0), pid);
                // A crash and a non-zero failure count both show up here.
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            }
        } else {
            std::promise<void> go;
            // Both threads wait on the same future, so setting the promise once releases them
            // together.
            std::shared_future<void> gate = go.get_future().share();
            std::atomic<int> failures{0};
            std::vector<std::thread> writers;
            for (const char *who : {"a", "b"})
                writers.emplace_back([&, who] {
                    gate.wait();
                    failures += write_own_keys(file_, who, kKeys);
                });
            go.set_value();
            for (auto &t : writers)
                t.join();
            EXPECT_EQ(failures.load(), 0);
        }

        EXPECT_FALSE(watcher.object_for_key("a.0")); // others' writes show after our next synchronize
        // The watcher has no changes of its own, so this takes up the others' writes.
        ASSERT_TRUE(watcher.synchronize());
        UserDefaults relaunched(file_);
        for (UserDefaults *view : {&watcher, &relaunched}) {
            // Counted first, so a broken merge gives one failure with a number and not hundreds of
            // them.
            int missing = 0;
            for (const char *who : {"a", "b"})
                for (int k = 0; k < kKeys; ++k)
                    missing += view->integer_for_key(std::string(who) + "." + std::to_string(k)) != k;
            EXPECT_EQ(missing, 0);
            EXPECT_FALSE(view->object_for_key("a.old")); // a removal is not undone by the other's write
            EXPECT_FALSE(view->object_for_key("b.old"));
            // Neither writer touched this key, so it has to survive all of their writes.
            EXPECT_EQ(view->integer_for_key("kept"), 3);
        }
        EXPECT_TRUE(others().empty());
    }
}

// Each writer adds its own items to one shared key, one update per item.
int append_items(const fs::path &file, const std::string &who, int count) {
    UserDefaults defaults(file);
    int failures = 0;
    // There is no synchronize here, because update is expected to store its result itself. A false
    // answer adds one failure.
    for (int k = 0; k < count; ++k)
        failures += !defaults.update(
            "list", [&](std::optional<DefaultsValue> stored) -> std::optional<DefaultsValue> {
                // A missing entry, or one that is not a text, starts the list from empty. With
                // "a0;" stored, writer b's first item gives "a0;b0;".
                const std::string *text = stored ? std::get_if<std::string>(&*stored) : nullptr;
                return (text ? *text : std::string()) + who + std::to_string(k) + ";";
            });
    return failures;
}

// Both writers extend the same text, so reading and writing must happen as one step under the
// lock. If they did not, two writers could start from the same list and one item would be
// overwritten.
TEST_F(UserDefaultsTest, UpdatesOfOneKeyByTwoWritersLoseNothing) {
    constexpr int kItems = 100;
    for (bool processes : {false, true}) {
        SCOPED_TRACE(processes ? "two processes" : "two instances in one process");
        fs::remove_all(file_.parent_path());
        if (processes) {
            std::vector<pid_t> children;
            for (const char *who : {"a", "b"}) {
                pid_t pid = ::fork();
                ASSERT_GE(pid, 0);
                if (pid == 0)
                    ::_exit(append_items(file_, who, kItems) == 0 ? 0 : 1);
                children.push_back(pid);
            }
            for (pid_t pid : children) {
                int status = 0;
                ASSERT_EQ(::waitpid(pid, &status, 0), pid);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            }
        } else {
            std::atomic<int> failures{0};
            std::vector<std::thread> writers;
            for (const char *who : {"a", "b"})
                writers.emplace_back([&, who] { failures += append_items(file_, who, kItems); });
            for (auto &t : writers)
                t.join();
            EXPECT_EQ(failures.load(), 0);
        }
        // A multiset ignores how the writers interleaved but still shows a lost or doubled item;
        // 200 are expected.
        std::multiset<std::string> items, want;
        std::istringstream list(UserDefaults(file_).string_for_key("list").value_or(""));
        // The list ends in a separator, after which getline finds nothing more, so no empty item
        // is added.
        for (std::string item; std::getline(list, item, ';');)
            items.insert(item);
        for (const char *who : {"a", "b"})
            for (int k = 0; k < kItems; ++k)
                want.insert(who + std::to_string(k));
        EXPECT_EQ(items, want);
    }
}

TEST_F(UserDefaultsTest, AnUpdateStartsFromWhatTheFileHoldsNow) {
    write(file_, R"({"count": "1", "other": true})");
    // Two instances on one file stand for two running programs.
    UserDefaults mine(file_), theirs(file_);
    // Makes sure this instance has loaded "1" before the other one changes the file.
    ASSERT_EQ(mine.string_for_key("count"), "1");
    ASSERT_TRUE(theirs.set_object("count", "2"));
    ASSERT_TRUE(theirs.synchronize());
    std::vector<std::optional<DefaultsValue>> seen;
    // Builds a callback that notes what update passed in and returns a fixed result. The result is
    // captured by value, because the parameter is gone by the time the callback runs.
    auto record = [&](std::optional<DefaultsValue> result) {
        return [&, result](std::optional<DefaultsValue> stored) {
            seen.push_back(stored);
            return result;
        };
    };
    // The other's write, not this view's older value; a pending change goes out with it.
    ASSERT_TRUE(mine.set_object("pending", "p"));
    EXPECT_TRUE(mine.update("count", record(DefaultsValue{std::string("3")})));
    // One entry means the callback ran once, and "2" is what the file held at that moment.
    EXPECT_EQ(seen, (std::vector<std::optional<DefaultsValue>>{DefaultsValue{std::string("2")}}));
    EXPECT_EQ(UserDefaults(file_).string_for_key("count"), "3");
    EXPECT_EQ(UserDefaults(file_).string_for_key("pending"), "p");
    EXPECT_EQ(UserDefaults(file_).bool_for_key("other"), true);

    // A refused result changes nothing; nothing removes the key.
    EXPECT_FALSE(mine.update("count", record(DefaultsValue{std::string("caf\xE9")})));
    // The byte E9 with nothing after it is not valid UTF-8, so the result was refused and the
    // earlier "3" must still be there.
    EXPECT_EQ(UserDefaults(file_).string_for_key("count"), "3");
    EXPECT_TRUE(mine.update("count", record(std::nullopt)));
    EXPECT_FALSE(UserDefaults(file_).object_for_key("count"));
    // Removing a key that is not there counts as success, and the callback is still asked, with
    // nothing as its input.
    EXPECT_TRUE(mine.update("absent", record(std::nullopt)));
    EXPECT_EQ(seen.back(), std::nullopt);

    // Kept in memory only: the change applies to this view and is not claimed saved.
    UserDefaults memory{fs::path()};
    // The false answer is about saving, not about the change, which the next check finds in the
    // view.
    EXPECT_FALSE(memory.update("count", record(DefaultsValue{std::string("m")})));
    EXPECT_EQ(memory.string_for_key("count"), "m");
}

TEST_F(UserDefaultsTest, TwoInstancesSeeEachOthersChangesAfterSynchronize) {
    write(file_, R"({"seed": "s", "old": "o"})");
    UserDefaults first(file_), second(file_);
    ASSERT_EQ(first.string_for_key("seed"), "s");
    ASSERT_EQ(second.string_for_key("seed"), "s");

    ASSERT_TRUE(second.set_object("font", "Menlo"));
    second.remove_object("old");
    ASSERT_TRUE(second.synchronize());
    // The other instance has saved, but this view stays as it was until its own synchronize.
    EXPECT_FALSE(first.string_for_key("font"));
    EXPECT_EQ(first.string_for_key("old"), "o");
    ASSERT_TRUE(first.set_object("size", std::int64_t{12}));
    // Writes "size" and in the same step takes up the new font and the removal of "old".
    ASSERT_TRUE(first.synchronize());
    EXPECT_EQ(first.string_for_key("font"), "Menlo");
    EXPECT_FALSE(first.object_for_key("old"));

    // With nothing to write, synchronize still takes up what the other stored.
    ASSERT_TRUE(second.synchronize());
    EXPECT_EQ(second.integer_for_key("size"), 12);

    // Both change one key: the later synchronize wins.
    ASSERT_TRUE(first.set_object("shared", "first"));
    ASSERT_TRUE(second.set_object("shared", "second"));
    // The order decides: second stores its value, first then replaces it, and second's next
    // synchronize has nothing pending and so takes up "first".
    ASSERT_TRUE(second.synchronize());
    ASSERT_TRUE(first.synchronize());
    ASSERT_TRUE(second.synchronize());
    EXPECT_EQ(first.string_for_key("shared"), "first");
    EXPECT_EQ(second.string_for_key("shared"), "first");

    // A removal reaches the file even for a key this instance had not seen yet.
    ASSERT_TRUE(second.set_object("late", "x"));
    ASSERT_TRUE(second.synchronize());
    first.remove_object("late");
    ASSERT_TRUE(first.synchronize());
    ASSERT_TRUE(second.synchronize());
    EXPECT_FALSE(second.object_for_key("late"));

    // The two views could agree and still differ from the disk, so a new instance checks the file
    // itself.
    UserDefaults relaunched(file_);
    EXPECT_EQ(relaunched.string_for_key("seed"), "s");
    EXPECT_EQ(relaunched.string_for_key("font"), "Menlo");
    EXPECT_EQ(relaunched.integer_for_key("size"), 12);
    EXPECT_EQ(relaunched.string_for_key("shared"), "first");
    EXPECT_FALSE(relaunched.object_for_key("old"));
    EXPECT_FALSE(relaunched.object_for_key("late"));
}

// Damage can also be met while saving, long after a clean load. Here the text yields no members,
// so the values already in memory take its place.
TEST_F(UserDefaultsTest, AFileSpoiledAfterLoadingIsKeptAsideAtTheNextWrite) {
    write(file_, R"({"a": "1"})");
    UserDefaults defaults(file_);
    ASSERT_EQ(defaults.string_for_key("a"), "1");
    // Written behind the store's back, so its view still holds the good values.
    write(file_, "spoiled by another program");
    zox_process::testing::LogCapture capture;
    ASSERT_TRUE(defaults.set_object("b", "2"));
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(capture.count("is not valid JSON"), 1u);
    auto kept = others();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read(file_.parent_path() / kept[0]), "spoiled by another program");
    UserDefaults relaunched(file_); // this process's view replaced what could not be read
    // This process never changed "a", so the write must contain the whole view and not just the
    // pending "b".
    EXPECT_EQ(relaunched.string_for_key("a"), "1");
    EXPECT_EQ(relaunched.string_for_key("b"), "2");
}

TEST_F(UserDefaultsTest, AFileDamagedAfterLoadingGivesBackWhatReadsAtTheNextWrite) {
    // Lacks the closing brace. As it stands, nothing follows the 4, so "e" is not whole; with a
    // brace added, as in the second case, it reads as 4.
    const std::string theirs = R"({"a": "2", "c": "3", "gone": "y", "e": 4)";
    struct Case {
        const char *name;
        std::string contents;
        const char *why;
        std::optional<std::int64_t> e; // the last member, whole only when the object ends
    };
    const std::vector<Case> cases = {
        {"cut short", theirs, "is not valid JSON", std::nullopt},
        {"an object, a NUL, then bytes", theirs + "}" + std::string(1, '\0') + random_bytes(8000),
         "has bytes after its JSON value", 4},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file_.parent_path());
        // The starting values differ from those in the damaged text, which shows where a final
        // value came from.
        write(file_, R"({"a": "1", "gone": "x"})");
        UserDefaults defaults(file_);
        ASSERT_EQ(defaults.string_for_key("a"), "1");
        write(file_, c.contents); // another writer, then the damage
        zox_process::testing::LogCapture capture;
        ASSERT_TRUE(defaults.set_object("b", "2"));
        // The damaged file still has this key, as "y", so reading its members back must not undo
        // the removal.
        defaults.remove_object("gone");
        EXPECT_TRUE(defaults.synchronize());

        auto kept = others();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(read(file_.parent_path() / kept[0]) == c.contents) << "not byte for byte";
        ASSERT_EQ(capture.count(c.why), 1u);
        const std::string line = capture.messages().at(0);
        EXPECT_NE(line.find(kept[0]), std::string::npos) << line;
        // The fragment stops after `c`, because `e` is read back in just one of the two cases.
        EXPECT_NE(line.find("read back `a`, `c`"), std::string::npos) << line;
        EXPECT_NE(line.find("wrote them with this process's values in its place"), std::string::npos) << line;
        UserDefaults relaunched(file_);
        // Both the live view and the file have to hold the merged result.
        for (UserDefaults *view : {&defaults, &relaunched}) {
            EXPECT_EQ(view->string_for_key("a"), "2"); // the file's, as this process never changed it
            EXPECT_EQ(view->string_for_key("b"), "2");
            EXPECT_EQ(view->string_for_key("c"), "3");
            EXPECT_FALSE(view->object_for_key("gone")); // this process's removal holds
            EXPECT_EQ(view->integer_for_key("e"), c.e);
        }
    }
}

// Files that a crash left behind go when the store opens, but just regular files of this user
// whose names fit the pattern exactly. Near misses stand beside them to show what must stay.
TEST_F(UserDefaultsTest, TemporaryFilesLeftByACrashAreRemovedWhenTheStoreOpens) {
    write(file_, R"({"k": "v"})");
    const fs::path folder = file_.parent_path();
    write(dir_ / "outside", "not ours to remove");
    enum class Kind { File, Link, Folder };
    struct Case {
        std::string name;
        Kind kind;
        bool removed;
        bool other_owner = false;
    };
    // The pattern wants exactly six letters or digits after the mark: "short" has five, "abcdefg"
    // has seven and "ab.def" contains a dot. The link and the folder have fitting names and are
    // spared for what they are, and the last two names lack the mark or the right file name.
    std::vector<Case> cases = {
        {"user-defaults.json.tmp-a1B2c3", Kind::File, true},
        {"user-defaults.json.tmp-ZZZZZZ", Kind::File, true},
        {"user-defaults.json.tmp-link01", Kind::Link, false}, // neither the link nor what it leads to
        {"user-defaults.json.tmp-dir001", Kind::Folder, false},
        {"user-defaults.json.tmp-short", Kind::File, false},
        {"user-defaults.json.tmp-abcdefg", Kind::File, false},
        {"user-defaults.json.tmp-ab.def", Kind::File, false},
        {"user-defaults.json.corrupt-20240101T000000Z", Kind::File, false},
        {"other.json.tmp-abcdef", Kind::File, false},
    };
    // Giving a file to another user normally takes root, so this case is added just then.
    if (::geteuid() == 0)
        cases.push_back({"user-defaults.json.tmp-other1", Kind::File, false, true});
    for (auto &c : cases) {
        fs::path path = folder / c.name;
        if (c.kind == Kind::File)
            write(path, R"({"k": "half)");
        else if (c.kind == Kind::Link)
            fs::create_symlink(dir_ / "outside", path);
        else
            fs::create_directory(path);
        if (c.other_owner) {
            ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
        }
    }

    UserDefaults defaults(file_);
    EXPECT_EQ(defaults.string_for_key("k"), "v");
    // symlink_status looks at the link itself; following it would test the file outside instead.
    for (auto &c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.name)), !c.removed) << c.name;
    // Its contents are checked too, since the link with a fitting name led here.
    EXPECT_EQ(read(dir_ / "outside"), "not ours to remove");
}

// Whether a thread or process is (or within a few seconds starts) waiting for
// an flock on the file.
bool someone_waits_for_lock(const fs::path &file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0)
        return false;
    // /proc/locks names a file as major:minor:inode. The colon and the space around the number
    // keep inode 12 from matching 112 or 123.
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    // Up to 1000 rounds with a pause of 10 ms, about ten seconds in all, before giving up.
    for (int i = 0; i < 1000; ++i) {
        // Opened anew in each round to get the current list. A line with "->" is a request that is
        // still waiting.
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);)
            if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(UserDefaultsTest, OpeningDuringAnotherProcesssWriteLeavesItsTemporaryFileAlone) {
    write(file_, R"({"k": "old"})");
    // The name fits the clean-up pattern exactly, so the lock is the one thing that keeps the file
    // from being removed as a leftover.
    const fs::path live = file_.string() + ".tmp-Live01";
    write(live, R"({"k": "new"})");
    // Another process in the middle of its synchronize holds the lock while its file exists.
    int lock = ::open(lock_file().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    std::optional<std::string> seen;
    // Runs in its own thread because opening is expected to block until the lock is released
    // below.
    std::thread opener([&] { seen = UserDefaults(file_).string_for_key("k"); });
    // Waits until the opener is really blocked; without this, the next check could pass before the
    // opener had done anything. From here to the join the checks are EXPECT, since returning early
    // would destroy a running thread and end the program.
    EXPECT_TRUE(someone_waits_for_lock(lock_file()));
    EXPECT_TRUE(fs::exists(live));
    // An error code for the same reason: an exception here would leave the thread unjoined.
    std::error_code ec;
    fs::rename(live, file_, ec); // the other process's write completes
    EXPECT_FALSE(ec) << ec.message();
    ::close(lock);
    opener.join();
    // The opener must read after it gets the lock; a read made earlier would have found "old".
    EXPECT_EQ(seen, "new");
    EXPECT_TRUE(others().empty());
}

// A save must replace the file at the end of the links and leave the links alone, as renaming over
// the link would turn it into a plain file.
TEST_F(UserDefaultsTest, ASettingsFileThatIsALinkStaysALink) {
    const fs::path real = dir_ / "real";
    struct Case {
        const char *name;
        fs::path target;    // the file the links lead to
        fs::path link_text; // what file_ holds
        fs::path hop_text;  // when set, file_ leads to dir_/hop.json, which holds this
        bool exists = true;
    };
    // The relative text counts from the config folder that holds the link. In the chain, file_
    // leads to hop.json and that leads on to the real file. The last case has no target yet, so
    // the first save has to create it through the link.
    const std::vector<Case> cases = {
        {"relative link into another folder", real / "defaults.json", "../real/defaults.json", {}},
        {"absolute link", real / "defaults.json", real / "defaults.json", {}},
        {"chain of links", real / "defaults.json", dir_ / "hop.json", "real/defaults.json"},
        {"link to a file not there yet", real / "new.json", real / "new.json", {}, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path &p : {file_.parent_path(), real, dir_ / "hop.json"})
            fs::remove_all(p);
        fs::create_directories(file_.parent_path());
        fs::create_directories(real);
        // A leftover beside the target, not beside the link, to show that the clean-up follows the
        // links as well.
        const fs::path stale = c.target.string() + ".tmp-Stale1";
        if (c.exists) {
            write(c.target, R"({"a": "1"})");
            write(stale, R"({"a": )");
        }
        // An empty hop_text means that file_ leads straight to the target.
        if (!c.hop_text.empty())
            fs::create_symlink(c.hop_text, dir_ / "hop.json");
        fs::create_symlink(c.link_text, file_);

        {
            UserDefaults defaults(file_);
            EXPECT_EQ(defaults.string_for_key("a"),
                      c.exists ? std::optional<std::string>("1") : std::nullopt);
            ASSERT_TRUE(defaults.set_object("b", "2"));
            ASSERT_TRUE(defaults.synchronize());
        }
        ASSERT_TRUE(fs::is_symlink(file_));
        // The text is compared too, so a link rebuilt with another path to the same file would
        // fail.
        EXPECT_EQ(fs::read_symlink(file_), c.link_text);
        if (!c.hop_text.empty()) {
            EXPECT_EQ(fs::read_symlink(dir_ / "hop.json"), c.hop_text);
        }
        EXPECT_NE(read(c.target).find("\"b\": \"2\""), std::string::npos);
        // The lock and the temporary files live beside the file that is replaced.
        const fs::path target_lock = c.target.string() + ".lock";
        EXPECT_TRUE(fs::exists(target_lock));
        EXPECT_TRUE(names_in(real, {c.target, target_lock}).empty()); // the stale file is gone too
        // The link's own folder holds the link and nothing else: no lock and no temporary file.
        EXPECT_EQ(names_in(file_.parent_path()), std::vector<std::string>{"user-defaults.json"});

        // Opening again goes through the same links and must find both the new value and the one
        // that was there before.
        UserDefaults relaunched(file_);
        EXPECT_EQ(relaunched.string_for_key("b"), "2");
        EXPECT_EQ(relaunched.string_for_key("a"), c.exists ? std::optional<std::string>("1") : std::nullopt);
    }
}

} // namespace
