#pragma once
// A scripted future for the executor's tests, and the fixture that gives them
// main-thread posters over the test platform's virtual clock.
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"

#include "zox_async/future/future.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zox_core::test {

struct Script {
    int polls = 0;
    int drops = 0;
};

// Each poll runs the step with the poll count (1 for the first).
class Scripted final : public zox_async::Future<void> {
public:
    using Step = std::function<bool(zox_async::Context &, int poll)>; // true: ready
    Scripted(std::shared_ptr<Script> script, Step step)
        : script_(std::move(script)), step_(std::move(step)) {}
    ~Scripted() override { ++script_->drops; }
    zox_async::Poll<void> poll(zox_async::Context &cx) override {
        int n = ++script_->polls;
        return step_(cx, n) ? zox_async::Poll<void>::ready() : zox_async::Poll<void>::pending();
    }

private:
    std::shared_ptr<Script> script_;
    Step step_;
};

inline zox_async::LocalFuture scripted(std::shared_ptr<Script> script, Scripted::Step step) {
    return std::make_unique<Scripted>(std::move(script), std::move(step));
}

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override { platform().run_due(); }
    void TearDown() override {
        present::shutdown_tasks();
        present::resume_tasks_after_remount();
        platform().advance(1'000'000); // leftover wakes find no task
    }
    testing::RecordingPlatform &platform() { return testing::test_platform(); }
};

} // namespace zox_core::test
