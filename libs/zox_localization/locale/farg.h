#pragma once
// A message argument: text, a number, or a signal read when the message is
// formatted (so a reaction that formats it follows the signal).
#include "zox_localization/fluent/value.h"

#include "zox_reactive/signal.h"

#include <cstdint>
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
    FArg(zox_reactive::Signal<std::string> text) : v_(text) {}
    FArg(zox_reactive::Signal<std::int64_t> number) : v_(number) {}
    FArg(zox_reactive::Signal<double> number) : v_(number) {}

    // The formatting value; argument signals are read (tracked) here.
    fluent::Value resolve() const;

private:
    std::variant<std::string, double, zox_reactive::Signal<std::string>, zox_reactive::Signal<std::int64_t>,
                 zox_reactive::Signal<double>>
        v_;
};

using Args = std::vector<std::pair<std::string, FArg>>;

// Later pairs of the same name win, as in the formatter's argument map.
fluent::FluentArgs resolve_args(const Args &args);

} // namespace zox_localization
