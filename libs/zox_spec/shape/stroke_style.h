#pragma once
// How a shape's outline is stroked.
#include <cstdint>
#include <vector>

namespace zox_spec {

// The numbers equal the platform's line cap and join styles.
enum class LineCap : std::uint8_t { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : std::uint8_t { Miter = 0, Round = 1, Bevel = 2 };

struct StrokeStyle {
    std::vector<double> dash; // dash and gap lengths; empty: a solid line
    double width = 1.0;
    double miter_limit = 10.0;
    double dash_phase = 0.0;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;

    // The plain style of that width: solid, butt, miter, limit 10.
    static StrokeStyle plain(double width) {
        StrokeStyle s;
        s.width = width;
        return s;
    }
    static StrokeStyle dashed(double width, std::vector<double> dash) {
        StrokeStyle s = plain(width);
        s.dash = std::move(dash);
        return s;
    }

    // A backend applies only the width for a plain style, and the wire form writes
    // no style record for it.
    bool is_plain() const {
        return dash.empty() && cap == LineCap::Butt && join == LineJoin::Miter && miter_limit == 10.0;
    }

    bool operator==(const StrokeStyle &) const = default;
};

} // namespace zox_spec
