#pragma once
// What the program adds to every bundle: NUMBER, DATETIME and the value
// formatter that renders numbers with the bundle's locale data.
#include "zox_localization/fluent/bundle.h"

namespace zox_localization::intl {

void register_(fluent::Bundle &bundle);

} // namespace zox_localization::intl
