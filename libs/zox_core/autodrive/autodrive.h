#pragma once
// Automation scripts: ";"-separated commands run at once against the running
// interface, for screenshots and smoke runs. "shot:<path>" writes the window's
// snapshot as PNG; "<id>:<verb>[:<argument>]" sends one element a synthetic
// event (tap, press, drag dx:dy, text, value, toggle, select).
#include <cstdint>
#include <optional>
#include <string_view>

namespace zox_core {

void autodrive(std::string_view script);

// The number forms of the commands: finite decimals and signed integers, the
// whole text and nothing else, an optional leading "+".
std::optional<double> parse_script_number(std::string_view text);
std::optional<std::int64_t> parse_script_integer(std::string_view text);

} // namespace zox_core
