#pragma once
// The spacing a label asks for, as the toolkit reports it for a text view.
namespace zox_spec {

struct LabelSpacing {
    double above = 0.0;   // above a label that follows another element
    double below = 0.0;   // below a label that another element follows
    double between = 0.0; // between two consecutive labels, taken from the lower one

    friend bool operator==(const LabelSpacing &, const LabelSpacing &) = default;
};

} // namespace zox_spec
