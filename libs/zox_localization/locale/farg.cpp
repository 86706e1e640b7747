#include "zox_localization/locale/farg.h"

namespace zox_localization {

fluent::Value FArg::resolve() const {
    if (const auto *text = std::get_if<std::string>(&v_))
        return fluent::Value(*text);
    return fluent::Value(std::get<double>(v_));
}

fluent::FluentArgs resolve_args(const Args &args) {
    fluent::FluentArgs out;
    for (const auto &[name, value] : args)
        out.set(name, value.resolve());
    return out;
}

} // namespace zox_localization
