#pragma once
// The kinds of value the user defaults hold. A text is never a number and a
// boolean is never an integer: each getter answers only for its own kind.
#include <cstdint>
#include <string>
#include <variant>

namespace platform::foundation {

using DefaultsValue = std::variant<bool, std::int64_t, double, std::string>;

// Why a value was refused. The file is JSON, which cannot hold text that is
// not UTF-8, nor NaN or the infinities.
enum class SetObjectError { KeyNotUtf8, TextNotUtf8, NotFinite };

} // namespace platform::foundation
