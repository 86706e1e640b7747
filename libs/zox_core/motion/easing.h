#pragma once
// Easing curves: progress fraction in, eased fraction out.
#include <cstdint>
#include <variant>
#include <vector>

namespace zox_core::motion {

enum class Mode : std::uint8_t { In = 0, Out = 1, InOut = 2 };

struct Easing {
    struct Linear {};
    struct CubicBezier {
        double x1, y1, x2, y2;
    };
    struct Power {
        Mode mode;
        double p;
    };
    struct Sine {
        Mode mode;
    };
    struct Circ {
        Mode mode;
    };
    struct Expo {
        Mode mode;
    };
    struct Back {
        Mode mode;
        double c;
    };
    struct Wobble {
        double k; // half oscillations over the curve
    };
    struct Bounce {};
    std::variant<Linear, CubicBezier, Power, Sine, Circ, Expo, Back, Wobble, Bounce> kind;

    // t is clamped to [0, 1] first.
    double value(double t) const;
    // value(i / max(n - 1, 1)) for i in 0..n-1.
    std::vector<double> samples(std::size_t n) const;
};

} // namespace zox_core::motion
