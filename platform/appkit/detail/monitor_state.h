#pragma once
// The monitor's verdict on the key press GTK is delivering now.
extern "C" {
typedef struct _GdkEvent GdkEvent;
}

namespace platform::appkit::detail {

// Whether the monitor saw this press as one of a key already held.
bool press_repeats(GdkEvent *event);

} // namespace platform::appkit::detail
