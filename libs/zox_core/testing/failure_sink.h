#pragma once
// Where the recording toolkit and platform report a misuse (a call the real
// backend would crash on or silently get wrong). Test fixtures point it at
// ADD_FAILURE (see gtest_failure_sink.h); the toolkit's own tests collect it.
#include <functional>
#include <string>

namespace zox_core::testing {

using FailureSink = std::function<void(const std::string &message)>;

// Used when no sink was given: prints the message and aborts, so that a misuse
// never passes unnoticed.
void abort_on_failure(const std::string &message);

} // namespace zox_core::testing
