/*
 * Turns stored message arguments into formatter values, reading signals at the moment of the call.
 */
#include "zox_localization/locale/farg.h"

namespace zox_localization {

fluent::Value FArg::resolve() const {
    if (const auto *text = std::get_if<std::string>(&v_))
        return fluent::Value(*text);
    if (const auto *number = std::get_if<double>(&v_))
        return fluent::Value(*number);
    if (const auto *text = std::get_if<zox_reactive::Signal<std::string>>(&v_))
        return fluent::Value(text->get());
    // The formatter's numbers are doubles, so integers beyond 2^53 may lose their last digits.
    if (const auto *integer = std::get_if<zox_reactive::Signal<std::int64_t>>(&v_))
        return fluent::Value(static_cast<double>(integer->get()));
    return fluent::Value(std::get<zox_reactive::Signal<double>>(v_).get());
}

fluent::FluentArgs resolve_args(const Args &args) {
    fluent::FluentArgs out;
    // Each argument is resolved, so its signal is read even if the message never uses it.
    for (const auto &[name, value] : args)
        out.set(name, value.resolve());
    return out;
}

} // namespace zox_localization
