// The toolkit's frame requests.
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/frame/frame.h"
#include "zox_toolkit_appkit/views/emit.h"

namespace zox_toolkit_appkit {

// The callback's single use is guaranteed by frame::request; a view without a widget drops the
// request there.
void AppKit::request_frame(zox_spec::NativeView view, std::function<void(zox_spec::FrameStamp)> callback) {
    frame::request(widget_of(view), std::move(callback));
}

} // namespace zox_toolkit_appkit
