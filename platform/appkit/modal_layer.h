#pragma once
// A layer over the page among the window's flipped views (an overlay cover).
// While it is held, the views beside it and beside each flipped ancestor take
// neither the focus nor the pointer, the focus moves into the layer (onto the
// layer itself when nothing in it takes the focus), and Escape pressed inside
// it, unless something there used it, calls `escape`. Letting go, or the
// layer's destruction, gives the page back; the focus returns where it was.
#include "platform/appkit/widget.h"

#include <functional>

namespace platform::appkit {

void modal_layer_hold(Widget *layer, std::function<void()> escape);
void modal_layer_release(Widget *layer);

} // namespace platform::appkit
