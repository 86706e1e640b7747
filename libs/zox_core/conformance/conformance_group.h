#pragma once
// The conformance module's slots in the thread's record.
#include "zox_core/conformance/case.h"
#include "zox_core/conformance/conformance.h"

#include <optional>
#include <string>
#include <vector>

namespace zox_core::conformance {

struct Group {
    std::optional<Case> active;
    HostHook host;
    std::optional<std::string> page_panic;
    std::optional<std::vector<std::string>> opened;
    std::optional<std::vector<std::string>> announced;
    std::vector<TestFn> runtime;
};

Group &group();

} // namespace zox_core::conformance
