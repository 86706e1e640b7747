#pragma once
// Numbers inside messages: the NUMBER function and the value formatter.
#include "zox_localization/fluent/memoizer.h"
#include "zox_localization/fluent/value.h"

#include <optional>
#include <span>
#include <string>

namespace zox_localization::intl {

// NUMBER(value, options...): a number (or a text that reads as one) with
// the options merged in; the error value otherwise.
fluent::Value number_fn(std::span<const fluent::Value> positional, const fluent::FluentArgs &named);

// The bundle's rendering of number values in its locale; nothing for other
// values, which keep the formatter's own handling.
std::optional<std::string> format_value(const fluent::Value &value, fluent::Memoizer &memo);

} // namespace zox_localization::intl
