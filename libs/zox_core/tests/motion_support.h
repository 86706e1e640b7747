#pragma once
// A tree whose main window gives frames on `tick`, for tests that drive animations.
#include "tree_support.h"

#include "zox_core/frame/frame.h"
#include "zox_core/motion/animation.h"
#include "zox_core/motion/reduce_motion.h"
#include "zox_core/switches/switches.h"

#include <gtest/gtest.h>

namespace zox_core::test {

inline zox_spec::FrameStamp at(double seconds) {
    return zox_spec::FrameStamp{std::nullopt, seconds};
}

inline const motion::Spring kSpring{170, 26, 1};

class MotionTest : public testing::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        frame::install_frame_requester(frame::tree_frame_requester());
        if (testing::forced_reduce_motion())
            GTEST_SKIP() << "motion is forced off by the environment";
    }
    void TearDown() override {
        motion::note_reduce_motion(false);
        TreeTest::TearDown();
    }
    frame::FrameClock clock() { return frame::FrameClock(root()); }
    // Ticks at t, t + dt, ... n times; answers the time after the last.
    double frames(double t, double dt, int n) {
        for (int i = 0; i < n; ++i, t += dt)
            toolkit().tick(at(t));
        return t;
    }
};

} // namespace zox_core::test
