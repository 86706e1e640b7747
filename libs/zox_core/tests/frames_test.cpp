/*
 * Checks how window frames are remembered, using a real file, and when a frame counts as on
 * screen. The fixture points ZOX_DATA_DIR at a folder of its own, so load, save and read_all work
 * on a file that does not exist until a test writes it. A line in that file holds a key, x, y,
 * width, height and a flag, separated by tabs. Tests that compare bytes go through write and
 * contents, past the code under test.
 */
#include "env_var.h"

#include "zox_core/frames/frames.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zox_core {
namespace {

namespace fs = std::filesystem;
using frames::RememberedFrame;
using test::EnvVar;

class RememberedFrames : public ::testing::Test {
protected:
    // The process id and the test name keep parallel runs apart. The folder is cleared here too,
    // since a crashed run with the same id would skip the destructor and leave its file behind.
    RememberedFrames()
        : dir_(fs::temp_directory_path() / ("zox-frames-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          data_("ZOX_DATA_DIR", dir_.string()) {
        fs::remove_all(dir_);
    }
    ~RememberedFrames() override { fs::remove_all(dir_); }

    // The folder has to be made first, as an ofstream creates no directories. Binary mode keeps
    // "\r\n" and a missing last newline exactly as given.
    void write(const std::string &text) {
        fs::create_directories(frames::file_path()->parent_path());
        std::ofstream(*frames::file_path(), std::ios::binary) << text;
    }
    std::string contents() {
        std::ifstream in(*frames::file_path(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Declared before data_, whose initialiser reads it. Swapping the two would hand an
    // unconstructed path to the environment variable.
    fs::path dir_;
    EnvVar data_;
};

TEST_F(RememberedFrames, LinesParseOrAreInvalid) {
    struct Case {
        std::string line;
        std::optional<RememberedFrame> expected;
    };
    // The flag is true for exactly "1": "yes" and "1 " still parse, but as false. Fields after the
    // sixth are ignored, while five fields, a zero or negative size, and a coordinate that is no
    // finite number make the line invalid.
    const Case cases[] = {
        {"main\t10\t20\t800\t600\t1", RememberedFrame{10, 20, 800, 600, true}},
        {"main\t10\t20\t800\t600\tyes", RememberedFrame{10, 20, 800, 600, false}},
        {"main\t10\t20\t800\t600\t1 ", RememberedFrame{10, 20, 800, 600, false}},
        {"main\t-8.5\t+2e1\t800\t600\t0\textra", RememberedFrame{-8.5, 20, 800, 600, false}},
        {"main\t10\t20\t800\t600", std::nullopt},
        {"main\t10\t20\t0\t600\t1", std::nullopt},
        {"main\t10\t20\t800\t-1\t1", std::nullopt},
        {"main\tx\t20\t800\t600\t1", std::nullopt},
        {"main\tnan\t20\t800\t600\t1", std::nullopt},
    };
    for (const Case &c : cases) {
        auto parsed = frames::parse(c.line);
        if (!c.expected) {
            EXPECT_FALSE(parsed) << c.line;
            continue;
        }
        ASSERT_TRUE(parsed) << c.line;
        EXPECT_EQ(parsed->first, "main");
        EXPECT_EQ(parsed->second, *c.expected) << c.line;
    }
}

TEST_F(RememberedFrames, NumbersAreWrittenShortestWithoutExponent) {
    struct Case {
        double value;
        const char *text;
    };
    // 1e21 must come out as all 22 digits, and 0.1 without the digits of its binary approximation.
    for (const Case &c : {Case{120.0, "120"}, Case{120.5, "120.5"}, Case{-8, "-8"}, Case{0.1, "0.1"},
                          Case{1e21, "1000000000000000000000"}})
        EXPECT_EQ(frames::format_number(c.value), c.text);
}

TEST_F(RememberedFrames, SaveKeepsOtherAndInvalidLinesAndReplacesTheKeys) {
    // Covers a "\r\n" ending, a line that does not parse, two lines with the same key, and a last
    // line without a newline.
    write("main\t1\t1\t100\t100\t0\r\nbroken line\nother\t5\t5\t50\t50\t1\nmain\t2\t2\t200\t200\t0\n"
          "zero\t1\t1\t0\t5\t0");
    EXPECT_EQ(frames::load("main"), (RememberedFrame{1, 1, 100, 100, false})); // the first of two
    // The key "zero" is present, but its width of 0 makes the line invalid. Keys also differ by
    // case, so "Main" finds nothing.
    EXPECT_FALSE(frames::load("zero"));
    EXPECT_FALSE(frames::load("Main"));
    frames::save("main", RememberedFrame{120, 0.1, 800, 600.5, true});
    // Both "main" lines give way to one at the end. The other lines keep their order, even those
    // that do not parse, and the last of them gains its missing newline.
    EXPECT_EQ(contents(), "broken line\nother\t5\t5\t50\t50\t1\nzero\t1\t1\t0\t5\t0\n"
                          "main\t120\t0.1\t800\t600.5\t1\n");
    EXPECT_EQ(frames::load("main"), (RememberedFrame{120, 0.1, 800, 600.5, true}));
}

TEST_F(RememberedFrames, AKeyWithATabOrLineBreakIsRefusedAndTheFileKept) {
    zox_process::testing::LogCapture log;
    frames::save("main", RememberedFrame{1, 2, 300, 400, false});
    std::string before = contents();
    // A tab would shift the fields and a line break would split the line in two, so each of these
    // keys would corrupt the file.
    for (std::string key : {"a\tb", "a\nb", "a\rb"}) {
        frames::save(key, RememberedFrame{9, 9, 90, 90, false});
        EXPECT_EQ(contents(), before);
    }
    EXPECT_EQ(log.count("remembered window frame not saved: "), 3u);
    EXPECT_FALSE(fs::exists(fs::path(*frames::file_path()) += ".tmp"));
}

TEST_F(RememberedFrames, AFailedWriteIsLoggedAndLeavesTheOldFile) {
    zox_process::testing::LogCapture log;
    frames::save("main", RememberedFrame{1, 2, 300, 400, false});
    // A directory in the temporary file's place makes the write fail.
    fs::create_directories(fs::path(*frames::file_path()) += ".tmp");
    frames::save("main", RememberedFrame{5, 5, 500, 500, false});
    EXPECT_EQ(log.count("remembered window frame not saved: "), 1u);
    EXPECT_EQ(frames::load("main"), (RememberedFrame{1, 2, 300, 400, false}));
}

TEST_F(RememberedFrames, WithoutAConfigurationFolderNothingIsReadOrWritten) {
    // Clears the fixture's own setting as well, because a path is found as long as one of the
    // places it is looked up in is set.
    EnvVar data("ZOX_DATA_DIR", std::nullopt);
    EnvVar home("HOME", std::nullopt);
    EnvVar xdg("XDG_CONFIG_HOME", std::nullopt);
    ASSERT_FALSE(frames::file_path());
    frames::save("main", RememberedFrame{1, 2, 300, 400, false});
    EXPECT_FALSE(frames::load("main"));
    EXPECT_TRUE(frames::read_all().empty());
}

TEST(OnScreen, NeedsSixtyFourAcrossAndThirtyTwoDown) {
    std::vector<zox_geometry::Rect> monitors{{0, 0, 1000, 800}, {1000, 0, 1000, 800}};
    struct Case {
        zox_geometry::Rect frame;
        bool expected;
    };
    // A frame 800 wide at x = -736 ends at 64, and one at y = 768 has 800 - 768 = 32 left on the
    // monitor. Moving either by 0.1 drops it below the limit.
    const Case cases[] = {
        {{-736, 768, 800, 600}, true},                                   // 64 across, 32 down
        {{-736.1, 768, 800, 600}, false},                                // 63.9 across
        {{-736, 768.1, 800, 600}, false}, {{1900, 100, 800, 600}, true}, // on the second monitor
        {{3000, 0, 100, 100}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(frames::on_screen(c.frame, monitors), c.expected) << c.frame.x << "," << c.frame.y;
    // With no monitors known there is nothing to judge by, and the frame is accepted.
    EXPECT_TRUE(frames::on_screen({5000, 5000, 10, 10}, {}));
}

} // namespace
} // namespace zox_core
