#pragma once
// The support level the GTK backend answers for each capability. Kept apart
// from the backend so that the recording test toolkit answers the same table
// without linking GTK.
#include "zox_spec/support/cap.h"

namespace zox_spec {

Support appkit_support(Cap cap);

} // namespace zox_spec
