#pragma once
// An sRGB colour with opacity: four gamma-encoded channels, nominally 0..1.
// Parses the colour texts of environment variables and themes, converts between
// RGB, HSL, HSV, OKLab and OKLCH, and measures contrast by the WCAG 2 rules.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace zox_geometry {

// Hue in degrees 0..360, saturation and lightness 0..1.
struct Hsl {
    double h = 0.0;
    double s = 0.0;
    double l = 0.0;

    bool operator==(const Hsl &) const = default;
};

// OKLab lightness and the two opponent axes.
struct Oklab {
    double l = 0.0;
    double a = 0.0;
    double b = 0.0;

    bool operator==(const Oklab &) const = default;
};

// OKLab in polar form: lightness, chroma and hue in degrees 0..360.
struct Oklch {
    double l = 0.0;
    double c = 0.0;
    double h = 0.0;

    bool operator==(const Oklch &) const = default;
};

struct Color {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (the "#" optional, either case), or
    // three or four decimal numbers separated by whitespace, each clamped to 0..1.
    static std::optional<Color> parse(std::string_view text);

    // "#rrggbb", with "aa" appended only when a < 1; lower-case digits.
    std::string to_hex_string() const;
    // The four channels as shortest decimals: "1 0.5 0 1".
    std::string to_string() const;

    static Color hsl(double h, double s, double l);
    static Color hsla(double h, double s, double l, double a);
    static Color hsv(double h, double s, double v);
    static Color hsva(double h, double s, double v, double a);
    Hsl to_hsl() const;
    // Interpolates in HSL, taking the shorter way round the hue circle.
    Color lerp_hsl(const Color &other, double t) const;

    Oklab to_oklab() const;
    static Color from_oklab(Oklab lab, double alpha);
    Oklch to_oklch() const;
    // Opaque; a chroma outside the sRGB gamut is reduced until it fits.
    static Color oklch(double l, double c, double h);

    // WCAG 2 relative luminance and contrast ratio (1..21).
    double luminance() const;
    double contrast(const Color &other) const;
    // This colour, lightened or darkened in OKLab until it contrasts 4.5 with the background.
    Color legible_on(const Color &background) const;
    // Black or white, whichever contrasts more with this colour (black on a tie).
    Color on_fill() const;

    bool operator==(const Color &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Color &color);

} // namespace zox_geometry
