#pragma once
// Reading a step straight from JSON text: the first phase collects "op" and
// buffers the other members in one pass; the second reads the fields from the
// buffer. A fault of the second phase is placed at the step's closing bracket,
// where the reader stands once the first phase is done.
#include <expected>

#include "zox_script_protocol/json/text_reader.h"
#include "zox_script_protocol/step/step.h"

namespace zox_script_protocol {

std::expected<Step, TextFault> read_step_text(TextReader &reader);

} // namespace zox_script_protocol
