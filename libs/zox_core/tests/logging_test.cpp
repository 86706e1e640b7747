// The process logger: the exact bytes of a line, plain and coloured, the
// colour decision taken anew for each record, the sink, and the level chosen
// from ZOX_LOG. Records are written to the real standard error, pointed at a
// pipe or a pseudo-terminal for the test.
#include "env_var.h"

#include "zox_core/logging/logging.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zox_core {
namespace {

using test::EnvVar;
using zox_process::log::Level;
using zox_process::log::Record;

// The capture logger is this program's process logger, as a host's own logger
// would be: installed before any test, so a launch's init_logging finds it and
// keeps it whichever tests run.
class CaptureFirst : public ::testing::Environment {
public:
    void SetUp() override { zox_process::testing::LogCapture install; }
};
// Initialising this variable registers the environment before main runs; googletest then owns the
// object and calls its SetUp ahead of the first test.
const auto *const capture_first = ::testing::AddGlobalTestEnvironment(new CaptureFirst);

// Points standard error at another descriptor while alive.
class StderrTo {
public:
    // The original descriptor must be duplicated before dup2 replaces it, or there would be
    // nothing to restore. The change holds for the whole process, so other threads write to the
    // new target too.
    explicit StderrTo(int fd) : saved_(::dup(STDERR_FILENO)) { ::dup2(fd, STDERR_FILENO); }
    // Restoring also closes the copy of `fd` held as standard error. A reader waiting for the end
    // of a pipe depends on this, because that copy counts as a write end.
    ~StderrTo() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    StderrTo(const StderrTo &) = delete;
    StderrTo &operator=(const StderrTo &) = delete;

private:
    int saved_;
};

// What a non-blocking descriptor holds now.
std::string drain(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // Ends on an empty descriptor, where read fails with EAGAIN, as well as at the end of the
        // data. On a blocking descriptor the last read would wait instead.
        if (n <= 0)
            return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

// A pipe whose read end never blocks.
struct Pipe {
    int fds[2];
    // Only the read end is non-blocking. The write end still blocks when full, so a test that
    // drains afterwards on the same thread must write little.
    Pipe() {
        EXPECT_EQ(::pipe(fds), 0);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipe() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int read_end() const { return fds[0]; }
    int write_end() const { return fds[1]; }
};

// A pseudo-terminal in raw mode, so the bytes arrive as written.
struct Pty {
    int master = -1, slave = -1;
    Pty() {
        // Raw mode turns output processing off; otherwise the terminal would turn each "\n" into
        // "\r\n" and the byte comparisons would fail.
        termios raw{};
        ::cfmakeraw(&raw);
        EXPECT_EQ(::openpty(&master, &slave, nullptr, &raw, nullptr), 0);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Pty() {
        ::close(slave);
        ::close(master);
    }
};

// The colour variables unset, restored after.
struct CleanColourEnv {
    // Keeps the settings of whoever runs the tests out of the result. A test that needs one
    // variable declares its own EnvVar after this struct, so the override is undone first.
    EnvVar no_color{"NO_COLOR", std::nullopt};
    EnvVar force{"CLICOLOR_FORCE", std::nullopt};
    EnvVar clicolor{"CLICOLOR", std::nullopt};
    EnvVar term{"TERM", std::nullopt};
};

// Every level reaches the logger; the maximum goes back to Off after.
class Logging : public ::testing::Test {
protected:
    void SetUp() override { zox_process::log::set_max_level(Level::Trace); }
    void TearDown() override { zox_process::log::set_max_level(Level::Off); }

    // Left unset, so the fixture's logger writes to standard error. It stands before the logger,
    // which takes it at construction.
    LogSinkCell no_sink;
    ZoxLogger logger{no_sink};
};

TEST_F(Logging, LinesPadTheLevelNameToFiveColumns) {
    struct Case {
        Level level;
        const char *line;
    };
    const Case cases[] = {
        {Level::Error, "ERROR zox_core::menu: gone"}, {Level::Warn, "WARN  zox_core::menu: gone"},
        {Level::Info, "INFO  zox_core::menu: gone"},  {Level::Debug, "DEBUG zox_core::menu: gone"},
        {Level::Trace, "TRACE zox_core::menu: gone"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(format_log_line(c.level, "zox_core::menu", "gone"), c.line);
    // Past the stack buffer the line is whole too.
    std::string long_message(3000, 'x');
    EXPECT_EQ(format_log_line(Level::Info, "t", long_message), "INFO  t: " + long_message);
}

TEST_F(Logging, APlainRecordIsTheLineAndALineEnd) {
    CleanColourEnv env;
    Pipe pipe;
    {
        // The inner block ends the redirection before the check, so nothing but these two records
        // goes into the pipe.
        StderrTo to(pipe.write_end());
        logger.log(Record{Level::Warn, "zox_core", "could not \"x\""});
        logger.log(Record{Level::Info, "app", "héllo"});
    }
    EXPECT_EQ(drain(pipe.read_end()), "WARN  zox_core: could not \"x\"\nINFO  app: héllo\n");
}

TEST_F(Logging, ColourIsDecidedForEveryRecordInItsOrder) {
    struct Case {
        const char *name;
        std::optional<std::string> no_color, force, clicolor, term;
        bool tty;
        bool coloured;
    };
    // Read in order, the rows show the precedence: a non-empty NO_COLOR gives plain text; then a
    // set CLICOLOR_FORCE colours unless it is "0"; then anything but a terminal is plain; then
    // CLICOLOR "0" or a dumb TERM is plain; then any other TERM, or CLICOLOR being set, colours.
    const std::vector<Case> cases = {
        {"NO_COLOR wins over a forced colour", "1", "1", std::nullopt, "xterm", true, false},
        {"an empty NO_COLOR does not turn colour off", "", std::nullopt, std::nullopt, "xterm", true, true},
        {"an empty CLICOLOR_FORCE colours, even off a terminal", std::nullopt, "", std::nullopt, std::nullopt,
         false, true},
        {"CLICOLOR_FORCE 1 colours off a terminal", std::nullopt, "1", std::nullopt, std::nullopt, false,
         true},
        {"CLICOLOR_FORCE 0 is plain on a terminal", std::nullopt, "0", std::nullopt, "xterm", true, false},
        {"not a terminal is plain", std::nullopt, std::nullopt, "1", "xterm", false, false},
        {"CLICOLOR 0 is plain", std::nullopt, std::nullopt, "0", "xterm", true, false},
        {"a dumb terminal is plain", std::nullopt, std::nullopt, std::nullopt, "dumb", true, false},
        {"a terminal with TERM colours", std::nullopt, std::nullopt, std::nullopt, "xterm", true, true},
        {"no TERM and no CLICOLOR is plain", std::nullopt, std::nullopt, std::nullopt, std::nullopt, true,
         false},
        {"no TERM but CLICOLOR set colours", std::nullopt, std::nullopt, "", std::nullopt, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All four variables are set or unset for each case, so neither the previous case nor the
        // outer environment shows through.
        EnvVar no_color("NO_COLOR", c.no_color), force("CLICOLOR_FORCE", c.force),
            clicolor("CLICOLOR", c.clicolor), term("TERM", c.term);
        Pty pty;
        Pipe pipe;
        // Declared after the terminal and the pipe, so standard error is restored before their
        // descriptors are closed.
        StderrTo to(c.tty ? pty.slave : pipe.write_end());
        // The decision and the written bytes are checked separately, so they cannot drift apart.
        EXPECT_EQ(log_colour_wanted(), c.coloured);
        logger.log(Record{Level::Info, "t", "m"});
        std::string written = drain(c.tty ? pty.master : pipe.read_end());
        // The padding blank belongs to the coloured part: the reset follows "INFO " and then comes
        // the separating space. Without the codes both forms are the same text.
        EXPECT_EQ(written, c.coloured ? "\x1b[32mINFO \x1b[0m t: m\n" : "INFO  t: m\n");
    }
}

TEST_F(Logging, EachLevelHasItsColourOnTheFirstFiveBytes) {
    CleanColourEnv env;
    EnvVar term("TERM", "xterm-256color");
    struct Case {
        Level level;
        const char *bytes;
    };
    const Case cases[] = {
        {Level::Error, "\x1b[31mERROR\x1b[0m zox_core: m\n"},
        {Level::Warn, "\x1b[33mWARN \x1b[0m zox_core: m\n"},
        {Level::Info, "\x1b[32mINFO \x1b[0m zox_core: m\n"},
        {Level::Debug, "\x1b[34mDEBUG\x1b[0m zox_core: m\n"},
        {Level::Trace, "\x1b[36mTRACE\x1b[0m zox_core: m\n"},
    };
    Pty pty;
    StderrTo to(pty.slave);
    for (const Case &c : cases) {
        logger.log(Record{c.level, "zox_core", "m"});
        // Drained after each record, so each comparison sees one line only.
        EXPECT_EQ(drain(pty.master), c.bytes);
    }
    // The same terminal turns plain as soon as the environment says so.
    EnvVar no_color("NO_COLOR", "1");
    logger.log(Record{Level::Warn, "zox_core", "m"});
    EXPECT_EQ(drain(pty.master), "WARN  zox_core: m\n");
}

// The sink is a plain function and can capture nothing, so its lines go to static storage, which
// the test clears before use.
std::vector<std::pair<Level, std::string>> &sunk() {
    static std::vector<std::pair<Level, std::string>> lines;
    return lines;
}
void record_sink(Level level, std::string_view line) {
    sunk().emplace_back(level, std::string(line));
}
// Fails the test if a refused second sink is ever called.
void other_sink(Level, std::string_view) {
    ADD_FAILURE() << "the second sink was installed";
}

TEST_F(Logging, ASinkTakesTheUncolouredLineAndNothingReachesStandardError) {
    CleanColourEnv env;
    // Colour is forced so that the plain text in the sink shows that the sink's line ignores the
    // colour settings.
    EnvVar force("CLICOLOR_FORCE", "1");
    LogSinkCell cell;
    EXPECT_TRUE(cell.set(record_sink));
    EXPECT_FALSE(cell.set(other_sink)); // set once
    ZoxLogger sinking(cell);
    sunk().clear();
    Pipe pipe;
    {
        StderrTo to(pipe.write_end());
        sinking.log(Record{Level::Error, "zox_core::nav", "requested route \"x\" did not match"});
    }
    EXPECT_EQ(drain(pipe.read_end()), "");
    ASSERT_EQ(sunk().size(), 1u);
    EXPECT_EQ(sunk()[0].first, Level::Error);
    EXPECT_EQ(sunk()[0].second, "ERROR zox_core::nav: requested route \"x\" did not match");
}

TEST_F(Logging, RecordsAboveTheMaximumLevelAreDropped) {
    CleanColourEnv env;
    zox_process::log::set_max_level(Level::Warn);
    EXPECT_TRUE(logger.enabled(Level::Error));
    EXPECT_TRUE(logger.enabled(Level::Warn));
    EXPECT_FALSE(logger.enabled(Level::Info));
    // Off is a limit and not a level a record can have, so it counts as disabled even though Warn
    // is allowed.
    EXPECT_FALSE(logger.enabled(Level::Off));
    Pipe pipe;
    {
        StderrTo to(pipe.write_end());
        logger.log(Record{Level::Info, "t", "quiet"});
        logger.log(Record{Level::Error, "t", "loud"});
    }
    EXPECT_EQ(drain(pipe.read_end()), "ERROR t: loud\n");
}

// Records of several threads at once never mix: each is one write.
TEST_F(Logging, RecordsFromManyThreadsArriveWhole) {
    CleanColourEnv env;
    EnvVar force("CLICOLOR_FORCE", "1"); // the coloured form, four pieces in one buffer
    // This pipe keeps a blocking read end: the reader has to wait for more records and stop only
    // at the end of the pipe, where a non-blocking read would give up at the first pause.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string got;
    // Reading has to run alongside the writers: 8000 lines of about 45 bytes make some 360 KB,
    // more than a pipe holds by default, so the writers would block for good.
    std::thread reader([&] {
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0)
                return;
            got.append(buf, static_cast<std::size_t>(n));
        }
    });
    constexpr int kThreads = 4, kRecords = 2000;
    {
        StderrTo to(fds[1]);
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([&, t] {
                for (int r = 0; r < kRecords; ++r)
                    logger.log(Record{Level::Debug, "zox_core",
                                      "thread " + std::to_string(t) + " record " + std::to_string(r)});
            });
        // Joined inside the block, so no thread is still logging when standard error is restored.
        for (std::thread &w : writers)
            w.join();
    }
    ::close(fds[1]);
    // Both write ends are closed by now, standard error's copy and `fds[1]`, so the reader's next
    // empty read returns 0 and it ends. `got` belongs to the reader until this join.
    reader.join();
    ::close(fds[0]);
    // The next record number expected from each thread. Threads may interleave freely, but the
    // records of one thread must keep their order.
    std::vector<int> next(kThreads, 0);
    std::size_t lines = 0, bad = 0;
    for (std::size_t start = 0; start < got.size();) {
        std::size_t end = got.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::string line = got.substr(start, end - start);
        start = end + 1;
        ++lines;
        const std::string prefix = "\x1b[34mDEBUG\x1b[0m zox_core: thread ";
        if (line.rfind(prefix, 0) != 0) {
            ++bad;
            continue;
        }
        // Reads a single digit, which is enough while there are fewer than ten threads.
        int t = line[prefix.size()] - '0';
        // The range check comes first so that a garbled digit does not index outside `next`. The
        // expected number advances on a mismatch too, so one altered number counts once.
        if (t < 0 || t >= kThreads ||
            line != prefix + std::to_string(t) + " record " + std::to_string(next[t]++))
            ++bad;
    }
    EXPECT_EQ(lines, std::size_t{kThreads * kRecords});
    EXPECT_EQ(bad, 0u);
}

// Being called is all that matters: the handler makes a blocked write return, while the default
// action of SIGUSR1 would end the process.
void on_signal(int) {}

// A record bigger than the pipe, written while signals keep interrupting the
// blocked write: it arrives whole and in one piece.
TEST_F(Logging, AnInterruptedOrShortWriteIsCarriedOnToTheEnd) {
    CleanColourEnv env;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
    struct sigaction action {
    }, previous{};
    action.sa_handler = on_signal; // no SA_RESTART: the write returns early
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR1, &action, &previous);

    // At 256 KiB the message is 64 times the 4096 bytes asked for as the pipe's size, so the write
    // blocks until the reader starts.
    const std::string message(256 * 1024, 'z');
    // Taken on the test's own thread, which does the logging; called inside the reader, it would
    // name the reader.
    pthread_t writer = ::pthread_self();
    std::string got;
    std::thread reader([&] {
        // The signals go out before anything is read, so they meet a writer stuck on a full pipe.
        // The first can cut the write short after some bytes; later ones can interrupt it with
        // nothing written, which fails with EINTR.
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::pthread_kill(writer, SIGUSR1);
        }
        char buf[65536];
        // The message has no line end of its own, so a final "\n" marks the whole record.
        while (got.empty() || got.back() != '\n') {
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<std::size_t>(n));
        }
    });
    {
        StderrTo to(fds[1]);
        logger.log(Record{Level::Info, "t", message});
    }
    ::close(fds[1]); // the reader stops at the end even when bytes were lost
    // The reader sends the signals, so it must be finished before the previous signal action comes
    // back.
    reader.join();
    ::close(fds[0]);
    ::sigaction(SIGUSR1, &previous, nullptr);
    // The ten extra bytes are the nine of "INFO  t: " and the line end, 262154 in all.
    EXPECT_EQ(got.size(), message.size() + 10);
    EXPECT_TRUE(got == "INFO  t: " + message + "\n"); // not printed: a quarter of a megabyte
}

// init_logging chooses the level; the host's logger stays installed.
class LevelChoice : public ::testing::Test {
protected:
    // The choice outlives a test because it belongs to the process, so it is forgotten both before
    // and after each one.
    void SetUp() override { forget_log_level_choice_for_test(); }
    void TearDown() override {
        forget_log_level_choice_for_test();
        zox_process::log::set_max_level(Level::Off);
    }
};

TEST_F(LevelChoice, ZoxLogNamesTheLevelElseInfoOrTheOneSetBefore) {
    struct Case {
        const char *name;
        // An absent value leaves the variable unset, which is a different case from an empty
        // string, though both fall back to Info here.
        std::optional<std::string> zox_log;
        std::optional<Level> set_before;
        Level chosen;
    };
    const std::vector<Case> cases = {
        {"debug", "debug", std::nullopt, Level::Debug},
        {"any case", "TrAcE", std::nullopt, Level::Trace},
        {"off", "OFF", std::nullopt, Level::Off},
        {"error over a level set before", "error", Level::Debug, Level::Error},
        {"unset: Info", std::nullopt, std::nullopt, Level::Info},
        {"no level's name: Info", "verbose", std::nullopt, Level::Info},
        {"empty: Info", "", std::nullopt, Level::Info},
        {"surrounding blanks name no level", " warn", std::nullopt, Level::Info},
        {"not UTF-8: Info", std::string("de\xffug"), std::nullopt, Level::Info},
        {"no level's name: the one set before", "loud", Level::Warn, Level::Warn},
        {"unset: the one set before", std::nullopt, Level::Trace, Level::Trace},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each case has to forget the choice itself;
        // otherwise the first case's level would stay for all that follow.
        forget_log_level_choice_for_test();
        // Starting from Off means that the Info of the fallback cases must come from init_logging.
        zox_process::log::set_max_level(Level::Off);
        // Set before init_logging runs: a valid name in ZOX_LOG still overrides it, and it
        // replaces Info as the fallback.
        if (c.set_before)
            set_log_level(*c.set_before);
        EnvVar zox_log("ZOX_LOG", c.zox_log);
        init_logging();
        EXPECT_EQ(zox_process::log::max_level(), c.chosen);
    }
}

TEST_F(LevelChoice, ASecondInitKeepsTheChoiceAndTheHostsLogger) {
    zox_process::testing::LogCapture capture;
    {
        // The variable lasts only for this block, so the second call below runs without it.
        EnvVar zox_log("ZOX_LOG", "debug");
        init_logging();
    }
    ZOX_LOG_AT(Level::Debug, "zox_core", std::string("shown"));
    EXPECT_EQ(capture.count("shown"), 1u); // debug lines show, through the logger that was there
    init_logging();                        // nothing in ZOX_LOG now: the earlier choice stays
    // A fresh choice without ZOX_LOG would be Info, so Debug shows that the second call changed
    // nothing.
    EXPECT_EQ(zox_process::log::max_level(), Level::Debug);
    // Trace is more detailed than the Debug limit, so the record does not reach the capture.
    ZOX_LOG_AT(Level::Trace, "zox_core", std::string("hidden"));
    EXPECT_EQ(capture.count("hidden"), 0u);
}

} // namespace
} // namespace zox_core
