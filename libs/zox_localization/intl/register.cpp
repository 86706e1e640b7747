#include "zox_localization/intl/register.h"

#include "zox_localization/intl/number.h"

namespace zox_localization::intl {

void register_(fluent::Bundle &bundle) {
    bundle.set_formatter(format_value);
    bundle.add_function("NUMBER", number_fn); // a clash keeps the existing function
}

} // namespace zox_localization::intl
