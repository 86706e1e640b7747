#include "zox_core/layout/direction.h"

#include "zox_core/state/tls_root.h"

namespace zox_core::layout {

bool is_rtl() {
    return tls().root.direction_rtl.value_or(false);
}
void set_layout_direction(bool right_to_left) {
    tls().root.direction_rtl = right_to_left;
}

} // namespace zox_core::layout
