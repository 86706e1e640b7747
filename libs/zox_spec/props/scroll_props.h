#pragma once
// The presentation of a "zox.scroll" node, as the toolkit realises it.
namespace zox_spec {

struct ScrollProps {
    bool horizontal = false;
    bool report_phases = false;    // send ScrollPhase events as the user drags and flings
    bool dismiss_keyboard = false; // the toolkit hides the keyboard when a drag starts
    bool indicators = true;
    bool bounces = true;
    bool paging = false;

    friend bool operator==(const ScrollProps &, const ScrollProps &) = default;
};

} // namespace zox_spec
