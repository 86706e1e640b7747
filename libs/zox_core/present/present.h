#pragma once
// Presented dialogs as the pump routes their answers. Until the task executor
// lands no request is pending, so an answer is dropped.
#include "zox_spec/dialog/present_result.h"

#include <cstdint>

namespace zox_core::present {

void resolve_presentation(std::uint64_t request, const zox_spec::PresentResult &result);

} // namespace zox_core::present
