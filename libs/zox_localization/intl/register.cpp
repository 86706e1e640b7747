#include "zox_localization/intl/register.h"

#include "zox_localization/intl/fluent_date_time.h"
#include "zox_localization/intl/number.h"

namespace zox_localization::intl {

void register_(fluent::Bundle &bundle) {
    bundle.set_formatter(format_value);
    bundle.add_function("NUMBER", number_fn); // a clash keeps the existing function
    bundle.add_function("DATETIME", datetime_fn);
}

} // namespace zox_localization::intl
