#pragma once
// Locale rendering of an exact decimal: the digits are already rounded, so
// the ICU formatter is told to show exactly them.
#include "zox_localization/detail/decimal_text.h"

#include <unicode/numberformatter.h>

#include <optional>
#include <string>
#include <string_view>

namespace zox_localization::detail {

// A decimal formatter for the locale text; nothing when it does not parse.
std::optional<icu::number::LocalizedNumberFormatter> build_decimal_formatter(std::string_view locale,
                                                                             bool grouping);

// `keep_integer_zeros` shows the leading zeros of a padded integer part.
std::optional<std::string> render(const icu::number::LocalizedNumberFormatter &formatter,
                                  const DecimalText &value, bool keep_integer_zeros);

// Bidirectional marks (LRM, RLM, ALM, the isolates) that number texts may carry.
bool is_bidi_mark(char32_t c);

} // namespace zox_localization::detail
