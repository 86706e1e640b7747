/*
 * Converts colours between text, gamma-encoded sRGB, HSL, HSV, OKLab and OKLCH, and picks readable
 * colours by contrast. Parsing tries hex digits first and falls back to decimal numbers. The OKLab
 * routes and luminance pass through linear light, so channels are decoded before any weighting and
 * encoded again at the end. The legibility search combines both sides, rebuilding a colour through
 * oklch and measuring it with contrast. Nothing is shared or modified: the functions return new
 * values.
 */
#include "zox_geometry/color/color.h"

#include "zox_process/text/debug_text.h"
#include "zox_process/text/hex.h"
#include "zox_process/text/trim.h"
#include "zox_process/text/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <vector>

namespace zox_geometry {
namespace {

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// x mod m in 0..m.
double wrap(double x, double m) {
    // fmod keeps the sign of x, so -30 mod 360 gives -30 and is lifted to 330. A tiny negative x
    // can round up to exactly m, so callers must cope with the upper end.
    double r = std::fmod(x, m);
    if (r < 0.0)
        r += m;
    return r;
}

// The caller has already checked that every character is a hex digit. Any length but 3, 4, 6 or 8
// yields nothing.
std::optional<Color> parse_hex(std::string_view digits) {
    std::vector<double> channels;
    // Dividing one digit by 15 equals doubling it and dividing by 255: 8 / 15 = 0x88 / 255.
    if (digits.size() == 3 || digits.size() == 4) {
        for (char c : digits)
            channels.push_back(zox_process::text::hex_digit(c) / 15.0);
    } else if (digits.size() == 6 || digits.size() == 8) {
        for (std::size_t i = 0; i < digits.size(); i += 2)
            channels.push_back(
                (zox_process::text::hex_digit(digits[i]) * 16 + zox_process::text::hex_digit(digits[i + 1])) /
                255.0);
    } else {
        return std::nullopt;
    }
    return Color{channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 1.0};
}

// Whether a decimal number beyond the range of a double is huge rather than
// tiny: its first significant digit's decimal place plus its exponent.
bool is_huge(std::string_view number) {
    if (!number.empty() && (number.front() == '+' || number.front() == '-'))
        number.remove_prefix(1);
    std::size_t e = number.find_first_of("eE");
    std::string_view mantissa = number.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
            digits.remove_prefix(1);
        for (char c : digits)
            if (exponent < 100000) // far past any double; keeps the sum in range
                exponent = exponent * 10 + (c - '0');
        if (negative)
            exponent = -exponent;
    }
    // Without a point, the mantissa counts as having one at its end.
    std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return false;
    // The place is 0 for the units digit, 1 for tens and -1 for tenths. For 0.001e400 it is -3,
    // and -3 + 400 = 397 means huge; for 12e-400 it is 1, and 1 - 400 = -399 means tiny.
    long place = first < point ? long(point - first) - 1 : -long(first - point);
    return place + exponent > 0;
}

// A decimal number: an optional sign, digits with an optional fraction and exponent.
// "inf" is a number, and so is one too large or too small for a double (all of
// them clamp); "nan" is not.
std::optional<double> parse_number(std::string_view token) {
    // from_chars accepts a leading minus but no plus, so one plus is removed here. It stays in
    // "+-1", which therefore fails.
    if (token.size() > 1 && token.front() == '+' && token[1] != '-')
        token.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be consumed, so "0.5x" is refused.
    if (end != token.data() + token.size())
        return std::nullopt;
    // from_chars leaves value untouched when the number is out of range, so the result has to be
    // worked out from the text.
    if (ec == std::errc::result_out_of_range) {
        double magnitude = is_huge(token) ? std::numeric_limits<double>::infinity() : 0.0;
        return token.front() == '-' ? -magnitude : magnitude;
    }
    if (ec != std::errc() || std::isnan(value))
        return std::nullopt;
    return value;
}

std::optional<Color> parse_decimal(std::string_view text) {
    std::vector<double> channels;
    while (true) {
        while (std::size_t space = zox_process::text::white_space_length(text))
            text.remove_prefix(space);
        if (text.empty())
            break;
        // Steps by whole decoded characters, because white space may be several bytes long and
        // must be looked for only where a character starts.
        std::size_t n = 0;
        while (n < text.size() && !zox_process::text::white_space_length(text.substr(n)))
            n += zox_process::utf8::decode_at(text, n).length;
        // A fifth token rejects the text before it is even read as a number.
        if (channels.size() == 4)
            return std::nullopt;
        auto value = parse_number(text.substr(0, n));
        if (!value)
            return std::nullopt;
        channels.push_back(clamp01(*value));
        text.remove_prefix(n);
    }
    if (channels.size() < 3)
        return std::nullopt;
    return Color{channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 1.0};
}

// 0..255, rounding halves away from zero; NaN counts as 0.
int to_byte(double channel) {
    double v = std::round(clamp01(channel) * 255.0);
    // Written as a negated comparison so that NaN takes this branch too; converting NaN to int is
    // undefined.
    if (!(v >= 0.0))
        return 0;
    return static_cast<int>(v);
}

// Small and negative values take the straight segment, so pow never gets a negative base.
double srgb_to_linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double linear_to_srgb(double c) {
    return c > 0.0031308 ? 1.055 * std::pow(c, 1.0 / 2.4) - 0.055 : 12.92 * c;
}

// Light intensities without gamma encoding. They may lie outside 0..1, which is how in_gamut
// recognises a colour sRGB cannot show.
struct Linear {
    double r, g, b;
};

// Reverses to_oklab: the cubes undo its cube roots and the matrices invert its matrices, so the
// two sets of coefficients must change together. The result is not clamped.
Linear oklab_to_linear(Oklab lab) {
    double l_ = lab.l + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    double m_ = lab.l - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    double s_ = lab.l - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
    double l = l_ * l_ * l_;
    double m = m_ * m_ * m_;
    double s = s_ * s_ * s_;
    return {
        4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
        -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
        -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s,
    };
}

Oklab polar_to_lab(double l, double c, double h_degrees) {
    double h = h_degrees * std::numbers::pi / 180.0;
    return {l, c * std::cos(h), c * std::sin(h)};
}

bool in_gamut(Oklab lab) {
    Linear lin = oklab_to_linear(lab);
    // The small margin absorbs rounding in the matrices, which could otherwise exclude colours on
    // the edge such as pure white.
    auto inside = [](double v) { return v >= -0.0001 && v <= 1.0001; };
    return inside(lin.r) && inside(lin.g) && inside(lin.b);
}

} // namespace

std::optional<Color> Color::parse(std::string_view text) {
    std::string_view trimmed = zox_process::text::trim_white_space(text);
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '#')
        digits.remove_prefix(1);
    // Hex takes precedence, so "123" is the short form of 112233 and not a number.
    bool all_hex = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return zox_process::text::hex_digit(c) >= 0;
    });
    if (all_hex) {
        if (auto color = parse_hex(digits))
            return color;
    }
    // Gets the text with its "#" still on, so "#1 0 0" fails at its first token.
    return parse_decimal(trimmed);
}

std::string Color::to_hex_string() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "#";
    auto put = [&](double channel) {
        int byte = to_byte(channel);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    };
    put(r);
    put(g);
    put(b);
    // Tests the channel itself, not its byte: an opacity of 0.999 still appends "ff".
    if (a < 1.0)
        put(a);
    return out;
}

std::string Color::to_string() const {
    return zox_process::text::display_number(r) + " " + zox_process::text::display_number(g) + " " +
           zox_process::text::display_number(b) + " " + zox_process::text::display_number(a);
}

std::ostream &operator<<(std::ostream &out, const Color &color) {
    return out << color.to_string();
}

Color Color::hsl(double h, double s, double l) {
    return hsla(h, s, l, 1.0);
}

Color Color::hsla(double h, double s, double l, double a) {
    s = clamp01(s);
    l = clamp01(l);
    if (s == 0.0)
        return Color{l, l, l, a};
    double hue = wrap(h, 360.0) / 360.0;
    // q is the highest and p the lowest channel level. For hue 0, saturation 1 and lightness 0.5
    // they are 1 and 0, giving pure red.
    double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    double p = 2.0 * l - q;
    // Reads one channel off the hue circle. The shifts of a third keep t within -1/3..4/3, so a
    // single correction by 1 is enough.
    auto channel = [&](double t) {
        if (t < 0.0)
            t += 1.0;
        if (t > 1.0)
            t -= 1.0;
        if (t < 1.0 / 6.0)
            return p + (q - p) * 6.0 * t;
        if (t < 0.5)
            return q;
        if (t < 2.0 / 3.0)
            return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
        return p;
    };
    return Color{channel(hue + 1.0 / 3.0), channel(hue), channel(hue - 1.0 / 3.0), a};
}

Color Color::hsv(double h, double s, double v) {
    return hsva(h, s, v, 1.0);
}

Color Color::hsva(double h, double s, double v, double a) {
    v = clamp01(v);
    s = clamp01(s);
    double c = s * v;
    double sector = wrap(h, 360.0) / 60.0;
    double k = std::floor(sector);
    // A hue a hair below 0 wraps to exactly 360, which is sector 0 again.
    if (k >= 6.0)
        k -= 6.0;
    // x is the middle channel, rising and falling between 0 and c. Hue 90 at full saturation and
    // value has sector 1.5 and x = 0.5, which gives 0.5 1 0.
    double x = c * (1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    if (k < 1.0)
        r = c, g = x;
    else if (k < 2.0)
        r = x, g = c;
    else if (k < 3.0)
        g = c, b = x;
    else if (k < 4.0)
        g = x, b = c;
    else if (k < 5.0)
        r = x, b = c;
    else
        r = c, b = x;
    double m = v - c;
    return Color{r + m, g + m, b + m, a};
}

Hsl Color::to_hsl() const {
    double max = std::max({r, g, b});
    double min = std::min({r, g, b});
    double l = (max + min) / 2.0;
    // Greys have no hue. Leaving here also avoids dividing by a zero d, and by the zero that the
    // saturation formula has at black and white.
    if (max - min < 1e-9)
        return Hsl{0.0, 0.0, l};
    double d = max - min;
    double s = clamp01(d / (1.0 - std::fabs(2.0 * l - 1.0)));
    double h;
    // Exact comparison works because max is a copy of one channel. The difference may be negative:
    // 1 0 0.5 gives -0.5, wrapped to 5.5, which is 330 degrees.
    if (max == r)
        h = wrap((g - b) / d, 6.0);
    else if (max == g)
        h = (b - r) / d + 2.0;
    else
        h = (r - g) / d + 4.0;
    return Hsl{wrap(h * 60.0, 360.0), s, l};
}

Color Color::lerp_hsl(const Color &other, double t) const {
    Hsl from = to_hsl();
    Hsl to = other.to_hsl();
    // From 350 to 10 the step is 20; from 10 to 350 it is 340, turned into -20. The sum may leave
    // 0..360, which hsla wraps again. A grey end takes part with hue 0.
    double step = wrap(to.h - from.h, 360.0);
    if (step > 180.0)
        step -= 360.0;
    return hsla(from.h + t * step, from.s + t * (to.s - from.s), from.l + t * (to.l - from.l),
                a + t * (other.a - a));
}

Oklab Color::to_oklab() const {
    double lr = srgb_to_linear(r);
    double lg = srgb_to_linear(g);
    double lb = srgb_to_linear(b);
    // cbrt is defined for negative sums, where pow with a fractional exponent would give NaN.
    double l = std::cbrt(0.4122214708 * lr + 0.5363325363 * lg + 0.0514459929 * lb);
    double m = std::cbrt(0.2119034982 * lr + 0.6806995451 * lg + 0.1073969566 * lb);
    double s = std::cbrt(0.0883024619 * lr + 0.2817188376 * lg + 0.6299787005 * lb);
    return Oklab{
        0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
        1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
        0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s,
    };
}

Color Color::from_oklab(Oklab lab, double alpha) {
    Linear lin = oklab_to_linear(lab);
    // Cuts each channel separately, which can shift the hue; oklch reduces the chroma beforehand
    // for that reason.
    auto encode = [](double c) { return clamp01(linear_to_srgb(std::max(c, 0.0))); };
    return Color{encode(lin.r), encode(lin.g), encode(lin.b), alpha};
}

Oklch Color::to_oklch() const {
    Oklab lab = to_oklab();
    double h = std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi;
    // atan2 gives -180..180 degrees, so the lower half is wrapped into 180..360.
    return Oklch{lab.l, std::hypot(lab.a, lab.b), wrap(h, 360.0)};
}

Color Color::oklch(double l, double c, double h) {
    l = clamp01(l);
    c = std::max(c, 0.0);
    if (!in_gamut(polar_to_lab(l, c, h))) {
        // Halves the interval 24 times, keeping the largest chroma found to fit; the remaining
        // error is c / 2^24. If none fits, best stays 0 and the result is a grey.
        double low = 0.0;
        double high = c;
        double best = 0.0;
        for (int step = 0; step < 24; ++step) {
            double mid = (low + high) / 2.0;
            if (in_gamut(polar_to_lab(l, mid, h))) {
                best = mid;
                low = mid;
            } else {
                high = mid;
            }
        }
        c = best;
    }
    return from_oklab(polar_to_lab(l, c, h), 1.0);
}

double Color::luminance() const {
    return 0.2126 * srgb_to_linear(clamp01(r)) + 0.7152 * srgb_to_linear(clamp01(g)) +
           0.0722 * srgb_to_linear(clamp01(b));
}

double Color::contrast(const Color &other) const {
    double y1 = luminance();
    double y2 = other.luminance();
    // The 0.05 keeps the divisor above zero and sets the maximum: white on black is 1.05 / 0.05 =
    // 21.
    return (std::max(y1, y2) + 0.05) / (std::min(y1, y2) + 0.05);
}

Color Color::legible_on(const Color &background) const {
    Oklch start = to_oklch();
    // Near 0.18 both directions can succeed: white reaches 1.05 / 0.23 = 4.57 and black 0.23 /
    // 0.05 = 4.6. Moving the threshold far would make 4.5 unreachable for some backgrounds.
    double step = background.luminance() < 0.18 ? 0.01 : -0.01;
    // The lightness is tracked here rather than read back from the rebuilt colour:
    // the rebuild clamps it, and reading it back could then loop forever.
    double lightness = start.l;
    Color color = *this;
    // A colour that already contrasts enough is returned exactly as it was, without a trip through
    // OKLCH.
    while (color.contrast(background) < 4.5 && lightness >= 0.0 && lightness <= 1.0) {
        lightness += step;
        color = oklch(lightness, start.c, start.h);
        // oklch returns an opaque colour, so the opacity is put back on every pass.
        color.a = a;
    }
    return color;
}

Color Color::on_fill() const {
    static constexpr Color kBlack{0.0, 0.0, 0.0, 1.0};
    static constexpr Color kWhite{1.0, 1.0, 1.0, 1.0};
    // Pure red has luminance 0.2126, so black gives 5.25 and white 4.0, and black is chosen.
    return contrast(kBlack) >= contrast(kWhite) ? kBlack : kWhite;
}

} // namespace zox_geometry
