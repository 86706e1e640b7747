#include "platform/foundation/user_defaults.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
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
    void SetUp() override {
        const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
        fs::path base = scratch && *scratch ? fs::path(scratch) : fs::temp_directory_path();
        fs::create_directories(base);
        std::string tmpl = (base / "defaults-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = dir_ / "config" / "user-defaults.json";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static void write(const fs::path &path, const std::string &text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const fs::path &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every name in the folder apart from the defaults file itself.
    std::vector<std::string> others() const {
        std::vector<std::string> names;
        for (auto &e : fs::directory_iterator(file_.parent_path()))
            if (e.path() != file_)
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(UserDefaultsTest, ValuesSurviveARelaunchWithTheirKinds) {
    struct Case {
        const char *key;
        DefaultsValue value;
    };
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
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults relaunched(file_);
    for (auto &c : cases) {
        auto got = relaunched.object_for_key(c.key);
        ASSERT_TRUE(got) << c.key;
        EXPECT_EQ(got->index(), c.value.index()) << c.key;
        EXPECT_EQ(*got, c.value) << c.key;
    }
    EXPECT_TRUE(std::signbit(*relaunched.double_for_key("double.negzero")));
}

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

    for (const char *key : {"int", "double", "bool", "missing"})
        EXPECT_FALSE(defaults.string_for_key(key)) << key;
    for (const char *key : {"text", "double", "bool"})
        EXPECT_FALSE(defaults.integer_for_key(key)) << key;
    for (const char *key : {"text", "int", "bool"})
        EXPECT_FALSE(defaults.double_for_key(key)) << key;
    for (const char *key : {"text", "int", "double"})
        EXPECT_FALSE(defaults.bool_for_key(key)) << key;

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
    const std::vector<Case> cases = {
        {"k", std::string("bad \xFF byte"), SetObjectError::TextNotUtf8},
        {"k", std::string("cut \xC3"), SetObjectError::TextNotUtf8},
        {"k", std::numeric_limits<double>::quiet_NaN(), SetObjectError::NotFinite},
        {"k", -std::numeric_limits<double>::infinity(), SetObjectError::NotFinite},
        {"bad\xFFkey", "v", SetObjectError::KeyNotUtf8},
    };
    for (auto &c : cases) {
        auto r = defaults.set_object(c.key, c.value);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.error);
    }
    EXPECT_EQ(defaults.string_for_key("k"), "old");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file_).string_for_key("k"), "old");
}

TEST_F(UserDefaultsTest, WritesOnlyOnSynchronizeAndLeavesNoTemporaryFiles) {
    UserDefaults defaults(file_);
    EXPECT_FALSE(defaults.object_for_key("k"));
    EXPECT_TRUE(defaults.synchronize()); // nothing to write
    EXPECT_FALSE(fs::exists(file_.parent_path()));

    ASSERT_TRUE(defaults.set_object("k", "v"));
    EXPECT_FALSE(fs::exists(file_));     // nothing reaches the disk before synchronize
    EXPECT_TRUE(defaults.synchronize()); // creates the missing folders
    EXPECT_EQ(UserDefaults(file_).string_for_key("k"), "v");

    defaults.remove_object("k");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_FALSE(UserDefaults(file_).object_for_key("k"));
    EXPECT_TRUE(others().empty());
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::others_read, fs::perms::none);
}

TEST_F(UserDefaultsTest, AFailedWriteIsReportedAndRetriedLater) {
    // A plain file where the config folder should be: every write fails, even as root.
    write(file_.parent_path(), "in the way");
    zox_process::testing::LogCapture capture;
    UserDefaults defaults(file_);
    ASSERT_TRUE(defaults.set_object("k", "v"));
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(capture.count("user defaults: cannot write"), 1u);
    EXPECT_EQ(defaults.string_for_key("k"), "v"); // still in this process's view

    fs::remove(file_.parent_path());
    EXPECT_TRUE(defaults.synchronize()); // the unsaved change is still pending
    EXPECT_EQ(UserDefaults(file_).string_for_key("k"), "v");
}

TEST_F(UserDefaultsTest, InMemoryDefaultsNeverClaimToBeSaved) {
    UserDefaults defaults{fs::path()};
    ASSERT_TRUE(defaults.set_object("k", "v"));
    EXPECT_EQ(defaults.string_for_key("k"), "v");
    EXPECT_FALSE(defaults.synchronize());
}

TEST_F(UserDefaultsTest, AnUnusableFileIsKeptAsideNotOverwritten) {
    struct Case {
        const char *name;
        std::string contents;
        const char *why;
    };
    const std::vector<Case> cases = {
        {"garbage", "this is not json", "is not valid JSON"},
        {"truncated", "{\"k\": \"v\", \"other\": ", "is not valid JSON"},
        {"empty", "", "is not valid JSON"},
        {"not utf-8", "{\"k\": \"\xFF\"}", "is not valid JSON"},
        {"array root", "[1, 2, 3]", "does not hold a JSON object"},
        {"string root", "\"text\"", "does not hold a JSON object"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file_.parent_path());
        write(file_, c.contents);
        zox_process::testing::LogCapture capture;
        {
            UserDefaults defaults(file_);
            EXPECT_FALSE(defaults.object_for_key("k")); // starts empty, does not crash
            ASSERT_EQ(capture.count(c.why), 1u);
            EXPECT_EQ(capture.count("started empty"), 1u);
            ASSERT_TRUE(defaults.set_object("k", "fresh"));
            EXPECT_TRUE(defaults.synchronize());
        }
        auto kept = others();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].rfind("user-defaults.json.corrupt-", 0), 0u) << kept[0];
        EXPECT_EQ(read(file_.parent_path() / kept[0]), c.contents);
        EXPECT_NE(capture.messages()[0].find(kept[0]), std::string::npos);
        EXPECT_EQ(UserDefaults(file_).string_for_key("k"), "fresh");
    }
}

TEST_F(UserDefaultsTest, RepeatedCorruptionKeepsEveryCopy) {
    zox_process::testing::LogCapture capture;
    for (int i = 0; i < 3; ++i) {
        write(file_, "broken " + std::to_string(i));
        UserDefaults(file_).object_for_key("k");
    }
    auto kept = others();
    ASSERT_EQ(kept.size(), 3u);
    std::vector<std::string> contents;
    for (auto &name : kept)
        contents.push_back(read(file_.parent_path() / name));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"broken 0", "broken 1", "broken 2"}));
}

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
    EXPECT_EQ(read(file_.parent_path() / kept[0] / "inside"), "x");
}

TEST_F(UserDefaultsTest, AFileThatCannotBeMovedAsideIsNeverWritten) {
    // procfs refuses renames, even for root.
    fs::path file = "/proc/version";
    std::string before = read(file);
    ASSERT_FALSE(before.empty());
    zox_process::testing::LogCapture capture;
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.object_for_key("k"));
    EXPECT_EQ(capture.count("cannot be moved aside"), 1u);
    ASSERT_TRUE(defaults.set_object("k", "v"));
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(read(file), before);
}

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
    std::string text = read(file_);
    for (const char *needle :
         {"\"two\"", "\"a\": null", "\"nothing\": null", "18446744073709551615", "\"new\""})
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
}

TEST_F(UserDefaultsTest, ManyThreadsShareOneInstance) {
    write(file_, R"({"seed": 1})");
    UserDefaults defaults(file_);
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
                if (k % 10 == 0 && !defaults.synchronize())
                    ++failures;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults relaunched(file_);
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(relaunched.integer_for_key("t" + std::to_string(t) + "." + std::to_string(k)), k);
    EXPECT_TRUE(others().empty());
}

} // namespace
