// ZOX_ASSERT stays on in a build that defines NDEBUG, as the default one does.
#ifndef NDEBUG
#define NDEBUG
#endif
#include "zox_process/core/assert.h"

#include <gtest/gtest.h>

#include <string>

namespace zox_process {
namespace {

// The panic's message, or "" when none came.
template <class F> std::string panic_of(F f) {
    try {
        f();
    } catch (const Panic &p) {
        return p.what();
    }
    return "";
}

TEST(Assert, ABrokenConditionPanicsWithItsTextAndPlaceOnceEvaluated) {
    struct Case {
        const char *what;
        int value;
        std::string message; // "" when it holds
    };
    const int line = __LINE__ + 3; // the ZOX_ASSERT below
    auto check = [](int value, int &evaluations) {
        auto once = [&] { return ++evaluations, value; };
        ZOX_ASSERT(once() > 0 && "a positive count");
    };
    const Case cases[] = {
        {"holds", 1, ""},
        {"broken", 0,
         "assertion failed: once() > 0 && \"a positive count\" (assert_test.cpp:" + std::to_string(line) +
             ")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int evaluations = 0;
        EXPECT_EQ(panic_of([&] { check(c.value, evaluations); }), c.message);
        EXPECT_EQ(evaluations, 1);
    }
}

} // namespace
} // namespace zox_process
