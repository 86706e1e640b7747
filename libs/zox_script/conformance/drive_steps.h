#pragma once
// Drive operations as automation steps, their names in messages, and the
// name filter of a run.
#include "zox_core/conformance/drive.h"

#include "zox_script_protocol/step/step.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace zox_script::conformance {

using zox_core::conformance::DriveOp;

// Written as a JSON object and read back with the step reader, so unwritten
// fields take the reader's defaults.
std::expected<zox_script_protocol::Step, std::string> step_for(const DriveOp &op);
std::string op_name(const DriveOp &op);
// "*" stands for any run of characters; no patterns accept every name.
bool matches(const std::vector<std::string> &patterns, std::string_view name);

} // namespace zox_script::conformance
