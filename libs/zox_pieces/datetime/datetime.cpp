/*
 * Reports how date and time pickers are supported by asking composed_unless_native about the
 * DateTimePicker capability.
 */
#include "zox_pieces/datetime/datetime.h"

#include "zox_pieces/combobox/combo_box.h"

namespace zox_pieces::datetime {

zox_spec::Support support() {
    return combobox::composed_unless_native(zox_spec::Cap::DateTimePicker);
}

} // namespace zox_pieces::datetime
