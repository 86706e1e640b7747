#pragma once
// The presentation of a "zox.scroll" node, as the toolkit realises it.
#include <optional>

namespace zox_spec {

// The magnification a scroll view's content may take.
struct ZoomLimits {
    double minimum = 1.0;
    double maximum = 1.0;
    friend bool operator==(const ZoomLimits &, const ZoomLimits &) = default;
};

struct ScrollProps {
    bool horizontal = false;
    bool report_phases = false;    // send ScrollPhase events as the user drags and flings
    bool dismiss_keyboard = false; // the toolkit hides the keyboard when a drag starts
    bool indicators = true;
    bool bounces = true;
    bool paging = false;
    // Snaps the offset to multiples of this length when a gesture ends (paging wins).
    std::optional<double> snap_interval;
    std::optional<ZoomLimits> zoom; // none: the content is never magnified
    bool report_offsets = true;     // send Scrolled events as the offset changes

    friend bool operator==(const ScrollProps &, const ScrollProps &) = default;
};

// Magnifies a scroll view's content, clamped to its zoom limits.
struct ScrollPatch {
    double magnification = 1.0;
    bool animated = false;
    friend bool operator==(const ScrollPatch &, const ScrollPatch &) = default;
};

} // namespace zox_spec
