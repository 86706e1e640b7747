/*
 * Gives executor tests a fixture that builds labels in a test tree, logs the events they receive
 * and checks steps that must fail. element() adds the leaf, sets its id and handler and lays the
 * tree out, so a step can be run against that id at once and events() read afterwards. All
 * elements of one fixture write to the same log, so a test clears it between steps it wants to
 * tell apart.
 */
#pragma once
// A tree on the recording toolkit with a few named elements whose events are kept.
#include "zox_script/exec/exec.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/testing/tree_test.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_props.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zox_script::test {

class ExecTest : public zox_core::testing::TreeTest {
protected:
    // A labelled element with an id, whose events land in `events`.
    zox_core::RNode element(const std::string &id, const std::string &text = "Label") {
        zox_core::RNode node =
            zox_core::BuildCx(root()).leaf("zox.label", zox_spec::LabelProps{text, {}, {}, {}, {}});
        // The handler shares ownership of the log and does not hold the fixture.
        auto log = events_;
        zox_core::with_tree([&](zox_core::TreeOps &t) {
            t.set_id(node, id);
            t.on_event(node, std::make_shared<const std::function<void(const zox_spec::Event &)>>(
                                 [log](const zox_spec::Event &e) { log->push_back(e); }));
        });
        layout();
        return node;
    }
    void layout() {
        zox_core::with_tree([](zox_core::TreeOps &t) { t.layout_if_needed(); });
    }
    std::vector<zox_spec::Event> &events() { return *events_; }
    void expect_failure(std::string_view step, const std::string &error, bool retryable) {
        auto parsed = zox_script_protocol::Step::from_text(step);
        ASSERT_TRUE(parsed) << step;
        auto reply = exec(*parsed, 1);
        EXPECT_FALSE(reply.ok) << step;
        EXPECT_EQ(reply.error.value_or(""), error) << step;
        EXPECT_EQ(reply.retryable, retryable) << step;
    }

private:
    std::shared_ptr<std::vector<zox_spec::Event>> events_ = std::make_shared<std::vector<zox_spec::Event>>();
};

} // namespace zox_script::test
