#include "zox_localization/intl/register.h"

namespace zox_localization::intl {

void register_(fluent::Bundle &bundle) {
    (void)bundle;
}

} // namespace zox_localization::intl
