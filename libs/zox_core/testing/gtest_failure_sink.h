#pragma once
// The failure sink of test programs: every misuse becomes a GoogleTest failure
// of the running test. Header-only so that the library needs no GoogleTest.
#include "zox_core/testing/failure_sink.h"

#include <gtest/gtest.h>

namespace zox_core::testing {

inline FailureSink gtest_failure_sink() {
    return [](const std::string &message) { ADD_FAILURE() << message; };
}

} // namespace zox_core::testing
