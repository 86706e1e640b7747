#pragma once
// A small block-style YAML emitter for script files: keys in byte order, one
// item per line beginning "- ", and every text the reader would type as null,
// a boolean or a number written in quotes.
#include <string>

#include <nlohmann/json.hpp>

namespace zox_script_protocol::format {

// `document` is an object. Items of its "flow" sequence begin at the start
// of a line; every other sequence is indented under its key, so that no other
// line begins with "- ".
std::string write_yaml(const nlohmann::json &document);
// One item of the top-level "flow" sequence, exactly as write_yaml writes it.
std::string write_flow_item(const nlohmann::json &item);

// The scalar as the emitter writes it (plain when that reads back the same);
// a number in exponent form has a dot and a signed exponent, as YAML 1.1 readers need.
std::string yaml_scalar(const nlohmann::json &scalar);

} // namespace zox_script_protocol::format
