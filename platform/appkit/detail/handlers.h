#pragma once
// Registration of signal handlers with the widget whose Quiet blocks them.
#include "platform/appkit/widget.h"

namespace platform::appkit::detail {

void record_handler(Widget *owner, void *object, unsigned long id);
// Drops the handlers registered on an object that is going away.
void forget_handlers(Widget *owner, void *object);

} // namespace platform::appkit::detail
