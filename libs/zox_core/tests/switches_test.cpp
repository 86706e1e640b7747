/*
 * Checks the switches that force reduced motion: forced_by decides from two optional strings, and
 * forced_reduce_motion takes its answer from the environment once and then keeps it.
 */
#include "zox_core/switches/switches.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zox_core::testing {
namespace {

TEST(TestSwitches, OnlyAnExactOneForces) {
    struct Case {
        std::optional<std::string_view> fast;
        std::optional<std::string_view> reduce;
        bool forced;
    };
    // The whole string is compared, so "01" and " 1" do not force, and one exact "1" in either
    // place is enough: {"0", "1"} forces.
    const Case cases[] = {
        {"1", std::nullopt, true},     {std::nullopt, "1", true},           {"true", std::nullopt, false},
        {"yes", std::nullopt, false},  {"01", std::nullopt, false},         {"0", "1", true},
        {std::nullopt, "true", false}, {std::nullopt, std::nullopt, false}, {"", "", false},
        {" 1", std::nullopt, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(forced_by(c.fast, c.reduce), c.forced)
            << c.fast.value_or("<unset>") << " / " << c.reduce.value_or("<unset>");
}

TEST(TestSwitches, TheEnvironmentIsReadOnce) {
    bool first = forced_reduce_motion();
    // Both variables now say the opposite of the first answer, so a second read would flip the
    // result.
    setenv("ZOX_TEST_FAST", first ? "0" : "1", 1);
    setenv("ZOX_REDUCE_MOTION", first ? "0" : "1", 1);
    EXPECT_EQ(forced_reduce_motion(), first);
    unsetenv("ZOX_TEST_FAST");
    unsetenv("ZOX_REDUCE_MOTION");
    EXPECT_EQ(fast_animations(), first || false);
}

} // namespace
} // namespace zox_core::testing
