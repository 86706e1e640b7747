#pragma once
// The presentation of a "zox.scroll" node, as the toolkit realises it.
#include <optional>

namespace zox_spec {

// The magnifications a user may zoom between.
struct ScrollZoom {
    double min = 1.0;
    double max = 1.0;
    friend bool operator==(const ScrollZoom &, const ScrollZoom &) = default;
};

struct ScrollProps {
    bool horizontal = false;
    bool report_phases = false;    // send ScrollPhase events as the user drags and flings
    bool dismiss_keyboard = false; // the toolkit hides the keyboard when a drag starts
    bool indicators = true;
    bool bounces = true;
    bool paging = false;
    std::optional<ScrollZoom> zoom; // none: the view does not zoom

    friend bool operator==(const ScrollProps &, const ScrollProps &) = default;
};

// Sent to a "zox.scroll" to change its magnification.
struct ScrollPatch {
    double magnification = 1.0;
    bool animated = true;
    friend bool operator==(const ScrollPatch &, const ScrollPatch &) = default;
};

} // namespace zox_spec
