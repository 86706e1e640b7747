#pragma once
// Labels in the recording's text: a label's words on one line, and the label
// as a comment on the line of the step's id or route.
#include "zox_script_protocol/step/step.h"

#include <optional>
#include <string>
#include <string_view>

namespace zox_script::record {

// The words of `text` joined by single spaces; quotes left out with `drop_quotes`.
std::string words_of(std::string_view text, bool drop_quotes);

// Appends the lines of `yaml` (one step's entry, or the document's head when
// `step` is null), the label a comment on the first line holding its key.
void append_annotated(std::string &out, std::string_view yaml, const zox_script_protocol::Step *step,
                      const std::optional<std::string> *label);

} // namespace zox_script::record
