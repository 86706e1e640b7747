#pragma once
// The step readers' phases with the library's own fault, so that the text
// reader can place a fault where the step ends; the public readers hand on
// its text.
#include <cstddef>
#include <expected>
#include <span>

#include "zox_script_protocol/json/json_value.h"
#include "zox_script_protocol/json/text_fault.h"
#include "zox_script_protocol/step/step.h"

namespace zox_script_protocol::detail {

std::expected<Step, TextFault> read_fields(std::size_t index, std::span<const JsonMember *const> members);
std::expected<Step, TextFault> read_fields(std::size_t index, std::span<const JsonValue> elements);

} // namespace zox_script_protocol::detail
