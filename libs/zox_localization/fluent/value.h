#pragma once
// Values that flow through message formatting: arguments, the results of
// functions and of resolved expressions.
#include "zox_localization/detail/decimal_text.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zox_localization::fluent {

class Memoizer;
class FluentArgs;

// The options of the standard NUMBER function, merged from named arguments.
struct NumberOptions {
    enum class Style { Decimal, Currency, Percent };
    enum class CurrencyDisplay { Symbol, Code, Name };

    Style style = Style::Decimal;
    std::string currency;
    CurrencyDisplay currency_display = CurrencyDisplay::Symbol;
    bool use_grouping = true;
    std::optional<std::size_t> minimum_integer_digits;
    std::optional<std::size_t> minimum_fraction_digits;
    std::optional<std::size_t> maximum_fraction_digits;
    std::optional<std::size_t> minimum_significant_digits;
    std::optional<std::size_t> maximum_significant_digits;

    void merge(const FluentArgs &named);
};

struct FluentNumber {
    double value = 0;
    NumberOptions options;

    // The number as a literal: "1.50" keeps two fraction digits.
    static FluentNumber from_literal(std::string_view literal);
    // The text without locale data: shortest round-trip digits, padded to the
    // minimum fraction digits ("NaN", "inf" and "-inf" for the others).
    std::string plain() const;
    // The digits as the number is shown: its options' rounding and padding
    // applied, percent style scaled by 100, before any locale symbols.
    // Plural selection reads these too, so "1" shown from 1.2 is "one".
    // Nothing when not finite.
    std::optional<detail::DecimalText> shown_digits() const;
};

// A value type of the program's own (a date-time), formatted by the program.
class CustomValue {
public:
    virtual ~CustomValue() = default;
    virtual std::string as_string(Memoizer &memo) const = 0;
    virtual std::string as_string_threadsafe() const = 0;
    virtual std::unique_ptr<CustomValue> duplicate() const = 0;
    virtual bool equals(const CustomValue &other) const = 0;
};

struct NoneValue {
    bool operator==(const NoneValue &) const = default;
};
struct ErrorValue {
    bool operator==(const ErrorValue &) const = default;
};

class Value {
public:
    Value() = default;
    Value(NoneValue) {}
    Value(ErrorValue v) : v_(v) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char *s) : v_(std::string(s)) {}
    Value(FluentNumber n) : v_(std::move(n)) {}
    Value(double n) : v_(FluentNumber{n, {}}) {}
    Value(std::shared_ptr<const CustomValue> c) : v_(std::move(c)) {}

    bool is_none() const { return std::holds_alternative<NoneValue>(v_); }
    bool is_error() const { return std::holds_alternative<ErrorValue>(v_); }
    const std::string *string() const { return std::get_if<std::string>(&v_); }
    const FluentNumber *number() const { return std::get_if<FluentNumber>(&v_); }
    const CustomValue *custom() const {
        auto p = std::get_if<std::shared_ptr<const CustomValue>>(&v_);
        return p ? p->get() : nullptr;
    }

private:
    std::variant<NoneValue, ErrorValue, std::string, FluentNumber, std::shared_ptr<const CustomValue>> v_;
};

// Named values; setting a name again replaces its value.
class FluentArgs {
public:
    void set(std::string name, Value value);
    const Value *get(std::string_view name) const;
    bool empty() const { return entries_.empty(); }
    const std::vector<std::pair<std::string, Value>> &entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, Value>> entries_;
};

} // namespace zox_localization::fluent
