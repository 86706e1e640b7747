#pragma once
// A message argument: plain text or a number, copied when the text is built.
#include "zox_localization/fluent/value.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zox_localization {

class FArg {
public:
    FArg(std::string text) : v_(std::move(text)) {}
    FArg(std::string_view text) : v_(std::string(text)) {}
    FArg(const char *text) : v_(std::string(text)) {}
    FArg(double number) : v_(number) {}

    // The formatting value; argument signals are read (tracked) here.
    fluent::Value resolve() const;

private:
    std::variant<std::string, double> v_;
};

using Args = std::vector<std::pair<std::string, FArg>>;

// Later pairs of the same name win, as in the formatter's argument map.
fluent::FluentArgs resolve_args(const Args &args);

} // namespace zox_localization
