#pragma once
// The rules of a split view's divider, apart from the widgets: where the
// divider goes for a fraction, which fraction a user's drag reports, and how
// far it may go before a pane gets smaller than the minimum.
#include <optional>

namespace zox_toolkit_appkit::split {

constexpr double kDefaultMinimum = 80.0;
// Smaller moves of the divider are not reported.
constexpr double kReportStep = 1e-4;

// 0..1; a value that is not a number counts as 0.
double clamp_fraction(double fraction);
// The extent the two panes share: the split's length minus the divider, at least 0.
double usable(double extent, double divider);
// The divider's position for a fraction, once there is room for one.
std::optional<double> placement(double usable, double fraction);
// The divider's position clamped so neither pane gets smaller than the minimum.
double constrain(double proposed, double extent, double divider, double minimum);

// The divider's state between the widget and the core: the first resize with
// room places the divider at the fraction; later ones, unless the backend is
// moving it, report the user's new fraction.
struct Divider {
    double fraction = 0.5;
    double minimum = kDefaultMinimum;
    bool placed = false;
    bool placing = false;

    struct Step {
        std::optional<double> place;  // move the divider here (the backend's own move)
        std::optional<double> report; // the fraction the user moved it to
    };
    // The split was laid out with this usable extent and first pane length.
    Step resized(double usable_extent, double first_pane);
};

} // namespace zox_toolkit_appkit::split
