#pragma once
// Pull to refresh over a scrolled view: one report per pull, re-armed once the
// content is back at its top.
#include "platform/appkit/widget.h"
#include "zox_spec/toolkit/list_ops.h"

namespace zox_toolkit_appkit::controls::refresh {

// The arming rule over content offsets (negative: pulled past the top).
class Arm {
public:
    // True when this offset starts a refresh.
    bool offset(double y) {
        if (y <= -60 && armed_) {
            armed_ = false;
            return true;
        }
        if (y >= 0)
            armed_ = true;
        return false;
    }

private:
    bool armed_ = true;
};

// Only scrolled views take it; the top overshoot stands for an offset of -60.
void attach(platform::appkit::Widget *view, zox_spec::RefreshHandle handle);

} // namespace zox_toolkit_appkit::controls::refresh
