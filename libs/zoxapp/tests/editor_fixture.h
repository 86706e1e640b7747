/*
 * Gives tests a fake page, scratch folders and a main thread that they turn by hand. A coroutine
 * handed to start() or run() advances as the test platform runs its due jobs, and its result lands
 * in a shared optional that the test can watch. What the code sends to the page collects in
 * FakePage; what the page would send goes through stream() into the fixture's Files. A test that
 * meets a panel uses start(), waits for the panel, answers it and then waits for the result, since
 * run() would wait without answering.
 */
#pragma once
// The editor's native side against a model of its page: the model records the
// streams and calls it is sent and answers calls as each test tells it. Panels
// are answered by script, files live in a scratch folder of their own.
#include "zoxapp/files/files.h"
#include "zoxapp/protocol/page.h"

#include "zox_async/blocking/spawn_blocking.h"
#include "zox_async/coro/async.h"
#include "zox_core/present/present.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_part_preferences/native/preferences.h"
#include "zox_spec/services/present/app_temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zoxapp::test {

namespace fs = std::filesystem;
using nlohmann::json;
using zox_piece_webview::ChannelError;

struct Call {
    std::string method;
    json value;
    std::uint32_t ms;
};

class FakePage final : public Page {
public:
    std::vector<std::pair<std::string, std::string>> streams;
    std::vector<Call> calls;
    // Answers per method; a method without one answers null.
    std::map<std::string, std::function<CallResult(const json &)>> answers;
    std::function<bool(const std::string &)> refuse_stream = [](const std::string &) { return false; };

    zox_async::Async<CallResult> call(std::string method, json value, std::uint32_t ms) override {
        // Recorded before an answer is looked up, so calls without one are listed too. The value
        // is copied because the answer function still reads it below.
        calls.push_back({method, value, ms});
        if (auto it = answers.find(method); it != answers.end())
            co_return it->second(value);
        co_return json(nullptr);
    }
    zox_async::Async<std::expected<void, ChannelError>> send_bytes(std::string name,
                                                                   std::string bytes) override {
        // Asked before anything is recorded: a refused stream leaves no entry, and the sender sees
        // a disconnected page.
        if (refuse_stream(name))
            co_return std::unexpected(ChannelError{ChannelError::Kind::Disconnected, {}});
        streams.emplace_back(std::move(name), std::move(bytes));
        co_return std::expected<void, ChannelError>{};
    }
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const auto &c : calls)
            out.push_back(c.method);
        return out;
    }
};

// The recovery texts kept per editor instance.
inline files::RecoveryEntries stored_recovery() {
    return files::parse_recovery(zox_part_preferences::get(files::kRecoveryKey).value_or(""));
}

// Replaces an existing file. Binary mode keeps the bytes as given, and the temporary stream closes
// at the end of the statement, so the content can be read back as soon as this returns.
inline void write_file(const fs::path &path, const std::string &content) {
    std::ofstream(path, std::ios::binary) << content;
}
inline std::string file_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Scratch {
public:
    Scratch() {
        const char *root = std::getenv("ZOX_TEST_SCRATCH");
        // An empty variable counts as unset and leads to the system's temporary folder.
        fs::path base = root && *root ? fs::path(root) : fs::temp_directory_path();
        fs::create_directories(base);
        // mkdtemp needs a writable buffer that ends in six X's and replaces them in place, so
        // afterwards `pattern` holds the real folder's name.
        std::string pattern = (base / "editor-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        // If a test took rights away from the folder, remove_all could not empty it. Errors go
        // into a code, because an exception leaving a destructor would end the program.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path &path() const { return path_; }
    fs::path operator/(const std::string &name) const { return path_ / name; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto &e : fs::directory_iterator(path_))
            out.push_back(e.path().filename().string());
        // A directory iterator promises no order; sorting lets tests compare with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    fs::path path_;
};

// Wraps a coroutine with a result as one without, for task(). The optional stays empty until `f`
// has finished, so it serves as both result and completion flag. Both parameters are taken by
// value, so the frame owns them while it is suspended.
template <class T>
zox_async::Async<void> store_into(zox_async::Async<T> f, std::shared_ptr<std::optional<T>> out) {
    *out = co_await f;
}

class EditorTest : public zox_core::testing::TreeTest {
public:
    void SetUp() override {
        TreeTest::SetUp();
        zox_core::testing::test_platform().run_due();
        // In scripted mode a panel waits for answer_panel() instead of opening on the screen.
        ASSERT_TRUE(zox_core::present::set_presentation_mode(zox_core::present::PresentationMode::Scripted));
        zox_spec::set_app_temp_dir(staging_.path());
        files = std::make_shared<files::Files>();
        files->instance = files::make_recovery_instance();
        page = std::make_shared<FakePage>();
    }
    void TearDown() override {
        // Tasks are shut down first, so none is running while the settings below are put back; the
        // next call lets the following test start tasks again.
        zox_core::present::shutdown_tasks();
        zox_core::present::resume_tasks_after_remount();
        zox_core::testing::test_platform().advance(1'000'000);
        (void)zox_core::present::set_presentation_mode(zox_core::present::PresentationMode::Native);
        zox_spec::set_app_temp_dir(std::nullopt);
        TreeTest::TearDown();
    }

    // Runs the main thread's jobs until `done` holds, giving the blocking pool time.
    void turn_until(const std::function<bool()> &done) {
        // Measured in real time, not on the test platform's clock, because the blocking pool works
        // on real threads. The loop sleeps only when no job was due, and a task that never ends
        // fails the test after 20 seconds instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            if (zox_core::testing::test_platform().run_due() == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(done()) << "the task never finished";
    }
    void settle() {
        // For checks with no condition to wait for, such as that nothing more happens. Fifty
        // rounds of 200 microseconds give background work at least 10 ms; slower work may still be
        // unfinished, so prefer turn_until where there is a condition.
        for (int i = 0; i < 50; ++i) {
            zox_core::testing::test_platform().run_due();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Returns without waiting for the result. The caller and the task share the optional, so
    // either may let go of it first.
    template <class T> std::shared_ptr<std::optional<T>> start(zox_async::Async<T> future) {
        auto out = std::make_shared<std::optional<T>>();
        (void)zox_core::present::task(store_into<T>(std::move(future), out));
        return out;
    }
    template <class T> T run(zox_async::Async<T> future) {
        auto out = start(std::move(future));
        turn_until([&] { return out->has_value(); });
        // A failed ASSERT leaves only turn_until, not this function, so the result is checked
        // again. After a timeout the caller gets T{}, which means T must be default constructible.
        return out->has_value() ? std::move(**out) : T{};
    }

    // Answers the panel that waits: chosen paths, or a dismissal.
    bool panel_waiting() { return zox_core::present::pending_presentation().has_value(); }
    void answer_panel(std::vector<std::string> paths) {
        // Fails the test when no panel is waiting, so wait for panel_waiting() first. An empty
        // list stands for a dismissal.
        auto pending = zox_core::present::pending_presentation();
        ASSERT_TRUE(pending);
        zox_spec::PresentResult result =
            paths.empty() ? zox_spec::PresentResult{zox_spec::PresentResult::Dismissed{}}
                          : zox_spec::PresentResult{zox_spec::PresentResult::Paths{std::move(paths)}};
        ASSERT_TRUE(zox_core::present::respond_presentation(pending->first, std::move(result)));
        zox_core::testing::test_platform().run_due();
    }

    // Streams the text as the page does: blocks, then the empty end chunk.
    void stream(const std::string &name, const std::string &text, std::uint64_t id = 1,
                std::size_t block = 24576) {
        // A text of 60000 bytes goes out as chunks at offsets 0, 24576 and 49152, the last with
        // 10848 bytes, then the end chunk at 60000. An empty text sends just the end chunk at
        // offset 0.
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t n = std::min(block, text.size() - at);
            ASSERT_TRUE(files::receive(*files, chunk(name, id, at, text.substr(at, n), false)));
            at += n;
        }
        ASSERT_TRUE(files::receive(*files, chunk(name, id, at, "", true)));
    }
    static zox_piece_webview::channel::WebChunk
    chunk(std::string name, std::uint64_t id, std::uint64_t offset, const std::string &data, bool end) {
        return {std::move(name), id, offset, std::vector<std::uint8_t>(data.begin(), data.end()), end};
    }

    Scratch dir;
    // Separate from `dir`, so temporary files of the application do not turn up when a test lists
    // its own folder.
    Scratch staging_;
    files::SharedFiles files;
    std::shared_ptr<FakePage> page;
};

} // namespace zoxapp::test
