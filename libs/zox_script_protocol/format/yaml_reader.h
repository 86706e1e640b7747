#pragma once
// YAML text into the reader's JSON value. Plain scalars are typed by the
// YAML 1.2 core schema (null, bool, int, float); quoted scalars stay texts.
#include <expected>
#include <string>
#include <string_view>

#include "zox_script_protocol/json/json_value.h"

namespace zox_script_protocol::format {

// Faults come in this order: text that is not UTF-8, the YAML reader's own (syntax, nesting past the
// limit, aliases that expand too far), then "script contains a non-finite
// number" for an infinite or not-a-number float anywhere, keys included, then
// faults of the conversion (keys that are not texts, repeated keys, tags).
// An empty document reads as null.
std::expected<JsonValue, TextFault> read_yaml(std::string_view text);

// How the reader types a plain scalar: the value, or a text when no core
// schema form matches.
JsonValue type_plain_scalar(const std::string &text);

} // namespace zox_script_protocol::format
