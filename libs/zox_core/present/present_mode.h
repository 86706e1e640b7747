#pragma once
#include <cstdint>

namespace zox_core::present {

// Native: the toolkit shows dialogs. Scripted: nothing is shown; automation answers.
enum class PresentationMode : std::uint8_t { Native, Scripted };

} // namespace zox_core::present
