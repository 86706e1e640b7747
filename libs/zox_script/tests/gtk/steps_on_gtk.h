#pragma once
// Steps over the GTK backend, run through the executor as a script runs them.
#include "zox_script/handoff/handoff.h"

#include "zox_toolkit_appkit/testing/core_on_gtk.h"

#include <gtest/gtest.h>

#include <string>

namespace zox_script::testing {

class StepsOnGtk : public zox_toolkit_appkit::testing::CoreOnGtk {
protected:
    // One step, tried again while its answer is retryable, as the hand-off does.
    static zox_script_protocol::Reply run(const zox_script_protocol::Step &step) {
        zox_script_protocol::Reply reply = zox_script::step(step);
        for (int i = 0; i < 50 && !reply.ok && reply.retryable; ++i) {
            spin_for(20);
            reply = zox_script::step(step);
        }
        return reply;
    }
    static zox_script_protocol::Reply run(const std::string &json) {
        auto step = zox_script_protocol::Step::from_text(json);
        EXPECT_TRUE(step) << json;
        return run(*step);
    }
};

} // namespace zox_script::testing
