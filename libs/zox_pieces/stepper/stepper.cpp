/*
 * Answers how the stepper is supported by passing its capability to the combobox helper.
 */
#include "zox_pieces/stepper/stepper.h"

#include "zox_pieces/combobox/combo_box.h"

namespace zox_pieces::stepper {

zox_spec::Support support() {
    return combobox::composed_unless_native(zox_spec::Cap::Stepper);
}

} // namespace zox_pieces::stepper
