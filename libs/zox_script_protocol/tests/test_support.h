#pragma once
// Small helpers shared by the test files.
#include <expected>
#include <string>
#include <string_view>

#include "zox_script_protocol/json/text_reader.h"
#include "zox_script_protocol/step/step.h"

namespace zox_script_protocol::testing_support {

// Parses JSON text into the reader's value (member order and repeats kept).
inline JsonValue parse(std::string_view text) {
    TextReader reader(text);
    JsonValue v;
    auto r = reader.parse_value(v);
    if (!r)
        throw std::runtime_error("bad test JSON: " + r.error().text());
    return v;
}

// Reads a step from parsed text, so the message carries no position.
inline std::expected<Step, std::string> read_step(std::string_view text) {
    return Step::from_value(parse(text));
}

} // namespace zox_script_protocol::testing_support
