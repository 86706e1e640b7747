/*
 * Turns draw operations into nine-number records plus the texts those records take, walking the
 * list once in order. Encoder dispatches on the operation's type, and its encode overloads write
 * modifying records, such as stroke style and gradient, ahead of the shape. Path and polygon
 * geometry goes either to a text or to a list of numbers, depending on whether the caller passed
 * one. Records and texts are matched by order alone, so a record that op_code_takes_text accepts
 * must add exactly one text.
 */
#include "zox_spec/services/draw/draw_encoding.h"

#include "zox_spec/ink/palette.h"
#include "zox_spec/services/draw/op_code.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zox_spec {
namespace {

using zox_geometry::Point;

constexpr double kOpaqueWhite = 4294967295.0;

// The shortest digits that read back exactly, laid out in plain decimals for
// magnitudes from 1e-5 up to 1e16 and with an exponent beyond ("1e16", "1e-7");
// whole numbers carry no ".0".
std::string shortest(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    char buf[64];
    // Without a precision argument, to_chars writes the fewest digits that read back as the same
    // double, so only the layout is left to do: 12.5 comes out as "1.25e+01".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    const bool negative = sci.front() == '-';
    const std::size_t e_at = sci.find('e');
    std::string digits;
    for (char c : sci.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    int exponent = 0;
    // from_chars accepts a minus but no plus, so the plus in "e+01" is stepped over.
    std::from_chars(sci.data() + e_at + 1 + (sci[e_at + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    const int point = exponent + 1; // digits before the decimal point
    std::string out = negative ? "-" : "";
    // 12.5 has digits "125" and point 2. At the limits, 1e-5 has point -4 and becomes "0.00001",
    // while 1e-6 has -5 and takes the exponent form; 1e15 has 16 and is written out, while 1e16
    // has 17 and is not.
    if (point > -5 && point <= 16) {
        if (point <= 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-point), '0');
            out += digits;
        } else if (static_cast<std::size_t>(point) >= digits.size()) {
            out += digits;
            out.append(static_cast<std::size_t>(point) - digits.size(), '0');
        } else {
            out += digits.substr(0, static_cast<std::size_t>(point));
            out += '.';
            out += digits.substr(static_cast<std::size_t>(point));
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(exponent);
    return out;
}

// Each path segment leads with its tag, so segments with the same points but different kinds stay
// distinct, both to a reader and to geometry_key. Shapes other than polygons and paths append
// nothing.
void append_geometry(const Shape &shape, std::vector<double> &out) {
    if (const auto *poly = shape.as<Shape::Polygon>()) {
        for (const Point &p : poly->points) {
            out.push_back(p.x);
            out.push_back(p.y);
        }
        return;
    }
    if (const auto *path = shape.as<Shape::Path>()) {
        for (const PathSeg &seg : path->path.segments) {
            out.push_back(static_cast<double>(seg.tag()));
            seg.for_each_point([&](Point p) {
                out.push_back(p.x);
                out.push_back(p.y);
            });
        }
    }
}

std::string geometry_text(const Shape &shape) {
    std::string t;
    // The first number after a segment letter also gets a space, since the text is no longer
    // empty: a move to (0, 0) gives "M 0 0". Polygons join each pair with a comma instead.
    auto number = [&](double v) {
        if (!t.empty())
            t += ' ';
        t += wire_number(v);
    };
    if (const auto *poly = shape.as<Shape::Polygon>()) {
        for (const Point &p : poly->points) {
            if (!t.empty())
                t += ' ';
            t += wire_number(p.x);
            t += ',';
            t += wire_number(p.y);
        }
    } else if (const auto *path = shape.as<Shape::Path>()) {
        // Indexed by the segment's tag, so the letters must stay in tag order, 0 for M through 4
        // for Z.
        static constexpr char kLetters[] = "MLQCZ";
        for (const PathSeg &seg : path->path.segments) {
            if (!t.empty())
                t += ' ';
            t += kLetters[seg.tag()];
            seg.for_each_point([&](Point p) {
                number(p.x);
                number(p.y);
            });
        }
    }
    return t;
}

// Collects nine-number records and their texts for one encoding pass.
class Encoder {
public:
    Encoder(std::size_t op_count, std::vector<double> *numbers)
        : numbers_(numbers), palette_(Palette::current()) {
        out_.records.reserve(op_count * kRecordSize);
    }

    void op(const DrawOp &op) {
        std::visit([&](const auto &v) { encode(v); }, op.op);
    }

    EncodedOps take() { return std::move(out_); }

private:
    using Operands = std::array<double, 8>;

    // Operands the caller leaves out are zero from the aggregate initialisation, so a record is
    // always nine numbers long.
    void record(OpCode code, const Operands &operands = {}) {
        out_.records.push_back(static_cast<double>(static_cast<int>(code)));
        out_.records.insert(out_.records.end(), operands.begin(), operands.end());
    }
    void text(std::string t) { out_.texts.push_back(std::move(t)); }

    double color(const zox_geometry::Color &c) const { return static_cast<double>(ink::pack_truncated(c)); }
    double ink_color(const Ink &ink) const { return color(ink.resolve(palette_)); }

    // Writes a gradient's record and stop text; answers the shape record's colour.
    double paint(const Paint &paint) {
        if (const Ink *solid = paint.solid())
            return ink_color(*solid);
        // Slots 0 to 3 place the gradient, 4 counts its stops and 5 gives its kind: 0 linear, 1
        // radial, 2 conic. A linear gradient from (0, 0) to (100, 0) with two stops becomes 14, 0,
        // 0, 100, 0, 2, 0, 0, 0.
        Operands g{};
        double kind = 0;
        if (const auto *lin = std::get_if<LinearGradient>(&paint.value())) {
            g = {lin->start.x, lin->start.y, lin->end.x, lin->end.y};
        } else if (const auto *rad = std::get_if<RadialGradient>(&paint.value())) {
            g = {rad->center.x, rad->center.y, rad->radius, 0};
            kind = 1;
        } else {
            const auto &con = std::get<ConicGradient>(paint.value());
            g = {con.center.x, con.center.y, con.start_angle, 0};
            kind = 2;
        }
        const auto &stops = *paint.stops();
        g[4] = static_cast<double>(stops.size());
        g[5] = kind;
        record(OpCode::Gradient, g);
        std::string t;
        for (const auto &stop : stops) {
            if (!t.empty())
                t += ' ';
            t += plain_number(stop.offset);
            t += ',';
            char hex[9];
            const std::uint32_t packed = ink::pack_truncated(stop.ink.resolve(palette_));
            static constexpr char kDigits[] = "0123456789abcdef";
            // Highest four bits first, with shifts from 28 down to 0, so a colour always takes
            // eight digits: 0x00ff10a0 becomes "00ff10a0".
            for (int i = 0; i < 8; ++i)
                hex[i] = kDigits[(packed >> (28 - 4 * i)) & 0xF];
            t.append(hex, 8);
        }
        text(std::move(t));
        return kOpaqueWhite;
    }

    void stroke_style(const StrokeStyle &s) {
        // A plain style leaves nothing behind; any other writes its record and one text, which is
        // empty when there are no dashes. The line width is not here but in the shape record that
        // follows.
        if (s.is_plain())
            return;
        record(OpCode::StrokeStyle, {static_cast<double>(s.cap), static_cast<double>(s.join), s.miter_limit,
                                     s.dash_phase, static_cast<double>(s.dash.size())});
        std::string t;
        for (double d : s.dash) {
            if (!t.empty())
                t += ' ';
            t += plain_number(d);
        }
        text(std::move(t));
    }

    struct Geometry {
        double key = 0, offset = 0, count = 0;
    };

    // Appends polygon or path geometry to the numbers list or writes its text.
    Geometry geometry(const Shape &shape) {
        Geometry g;
        g.key = geometry_key(shape);
        if (numbers_) {
            g.offset = static_cast<double>(numbers_->size());
            append_geometry(shape, *numbers_);
            // With six numbers already in the list, a triangle gets offset 6 and count 6: both
            // count single numbers, not points.
            g.count = static_cast<double>(numbers_->size()) - g.offset;
            // Holds the place of the geometry text, so that the texts of later records are not
            // taken too early.
            text({});
        } else {
            text(geometry_text(shape));
        }
        return g;
    }

    // In every shape record the last two operands are line width and colour. Arc and Line have one
    // code each and so do not look at `stroke`.
    void shape_record(const Shape &shape, bool stroke, double line_width, double colour) {
        std::visit(
            [&](const auto &s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, Shape::Rect>) {
                    record(stroke ? OpCode::StrokeRect : OpCode::FillRect,
                           {s.rect.x, s.rect.y, s.rect.width, s.rect.height, 0, 0, line_width, colour});
                } else if constexpr (std::is_same_v<S, Shape::RoundedRect>) {
                    record(
                        stroke ? OpCode::StrokeRoundedRect : OpCode::FillRoundedRect,
                        {s.rect.x, s.rect.y, s.rect.width, s.rect.height, s.radius, 0, line_width, colour});
                } else if constexpr (std::is_same_v<S, Shape::Ellipse>) {
                    record(stroke ? OpCode::StrokeEllipse : OpCode::FillEllipse,
                           {s.rect.x, s.rect.y, s.rect.width, s.rect.height, 0, 0, line_width, colour});
                } else if constexpr (std::is_same_v<S, Shape::Arc>) {
                    record(OpCode::Arc, {s.rect.x, s.rect.y, s.rect.width, s.rect.height, s.start, s.sweep,
                                         line_width, colour});
                } else if constexpr (std::is_same_v<S, Shape::Line>) {
                    record(OpCode::Line, {s.from.x, s.from.y, s.to.x, s.to.y, 0, 0, line_width, colour});
                } else if constexpr (std::is_same_v<S, Shape::Polygon>) {
                    const std::size_t at = reserve_record();
                    const Geometry g = geometry(shape);
                    fill_record(at, stroke ? OpCode::StrokePolygon : OpCode::FillPolygon,
                                {g.key, g.offset, g.count, 0, 0, 0, line_width, colour});
                } else {
                    // The even-odd flag sits in slot 5 here but in slot 4 for a path clip, where
                    // slot 5 is the clip kind.
                    const std::size_t at = reserve_record();
                    const Geometry g = geometry(shape);
                    fill_record(
                        at, stroke ? OpCode::StrokePath : OpCode::FillPath,
                        {g.key, g.offset, g.count, 0, 0, s.path.even_odd ? 1.0 : 0.0, line_width, colour});
                }
            },
            shape.shape);
    }

    // The geometry's offset is only known once it is appended, after the record's place.
    std::size_t reserve_record() {
        const std::size_t at = out_.records.size();
        out_.records.resize(at + kRecordSize, 0.0);
        return at;
    }
    void fill_record(std::size_t at, OpCode code, const Operands &operands) {
        out_.records[at] = static_cast<double>(static_cast<int>(code));
        std::copy(operands.begin(), operands.end(),
                  out_.records.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    }

    void encode(const DrawOp::Fill &f) {
        const double c = paint(f.paint);
        shape_record(f.shape, false, 0, c);
    }

    void encode(const DrawOp::Stroke &s) {
        // Keeps the order style, gradient, shape; the instanced form below puts its gradient ahead
        // of the style instead.
        stroke_style(s.style);
        const double c = paint(s.paint);
        shape_record(s.shape, true, s.style.width, c);
    }

    void encode(const DrawOp::Path &p) {
        if (!p.instances || p.instances->offsets.empty())
            return;
        const DrawOp::Instances &in = *p.instances;
        const double c = paint(in.paint);
        // The count is needed because the last offsets record is padded with zeros, and (0, 0)
        // could be a real offset: five offsets give two records, the second with one pair and six
        // zeros.
        record(OpCode::Instances, {static_cast<double>(in.offsets.size())});
        for (std::size_t i = 0; i < in.offsets.size(); i += 4) {
            Operands o{};
            for (std::size_t k = 0; k < 4 && i + k < in.offsets.size(); ++k) {
                o[2 * k] = in.offsets[i + k].x;
                o[2 * k + 1] = in.offsets[i + k].y;
            }
            record(OpCode::InstanceOffsets, o);
        }
        if (in.stroke)
            stroke_style(*in.stroke);
        shape_record(in.shape, in.stroke.has_value(), in.stroke ? in.stroke->width : 0, c);
    }

    void encode(const DrawOp::Text &t) {
        // A font record goes out only for a styled font and takes its own text ahead of the drawn
        // one. The family text is pushed even when empty, since the record consumes a text
        // regardless.
        if (t.font.is_styled()) {
            record(OpCode::Font, {static_cast<double>(t.font.css_weight()), t.font.italic ? 1.0 : 0.0});
            std::string family = t.font.family.value_or("");
            // The separators would split the family out of a font list.
            for (char &ch : family)
                if (ch == '\x1e' || ch == '\x1f')
                    ch = ' ';
            text(std::move(family));
        }
        record(OpCode::Text, {t.position.x, t.position.y, 0, 0, t.size,
                              static_cast<double>(t.anchor.packed()), 0, color(t.color)});
        text(t.text);
    }

    void encode(const DrawOp::Image &i) {
        if (i.source)
            record(OpCode::ImageSource, {i.source->x, i.source->y, i.source->width, i.source->height});
        record(OpCode::Image,
               {i.dest.x, i.dest.y, i.dest.width, i.dest.height, static_cast<double>(i.bitmap), i.opacity});
    }

    // Slot 5 tells the clip kinds apart: 0 rectangle, 1 rounded rectangle, 2 ellipse, 3 path, 4
    // polygon. Arcs and lines clip to their bounding box as kind 0. Kinds 3 and 4 put geometry
    // key, offset and count where the others have a rectangle, and for these two
    // op_code_takes_text expects a text.
    void encode(const DrawOp::Clip &c) {
        std::visit(
            [&](const auto &s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, Shape::Rect>) {
                    record(OpCode::Clip, {s.rect.x, s.rect.y, s.rect.width, s.rect.height, 0, 0});
                } else if constexpr (std::is_same_v<S, Shape::RoundedRect>) {
                    record(OpCode::Clip, {s.rect.x, s.rect.y, s.rect.width, s.rect.height, s.radius, 1});
                } else if constexpr (std::is_same_v<S, Shape::Ellipse>) {
                    record(OpCode::Clip, {s.rect.x, s.rect.y, s.rect.width, s.rect.height, 0, 2});
                } else if constexpr (std::is_same_v<S, Shape::Arc> || std::is_same_v<S, Shape::Line>) {
                    const auto b = c.shape.bounds();
                    record(OpCode::Clip, {b.x, b.y, b.width, b.height, 0, 0});
                } else if constexpr (std::is_same_v<S, Shape::Polygon>) {
                    const std::size_t at = reserve_record();
                    const Geometry g = geometry(c.shape);
                    fill_record(at, OpCode::Clip, {g.key, g.offset, g.count, 0, 0, 4});
                } else {
                    const std::size_t at = reserve_record();
                    const Geometry g = geometry(c.shape);
                    fill_record(at, OpCode::Clip,
                                {g.key, g.offset, g.count, 0, s.path.even_odd ? 1.0 : 0.0, 3});
                }
            },
            c.shape.shape);
    }

    void encode(const DrawOp::Shadow &s) {
        if (!s.shadow) {
            record(OpCode::Shadow);
            return;
        }
        // fmax also turns a NaN blur into 0, as it returns the other argument.
        record(OpCode::Shadow, {s.shadow->dx, s.shadow->dy, std::fmax(s.shadow->blur, 0.0), 0, 0, 0, 0,
                                ink_color(s.shadow->color)});
    }

    void encode(const DrawOp::Blend &b) { record(OpCode::Blend, {static_cast<double>(b.mode)}); }
    void encode(const DrawOp::Save &) { record(OpCode::Save); }
    void encode(const DrawOp::Restore &) { record(OpCode::Restore); }
    void encode(const DrawOp::Transform &t) {
        const auto &m = t.transform;
        record(OpCode::Transform, {m.m11, m.m12, m.m21, m.m22, m.tx, m.ty});
    }

    EncodedOps out_;
    // Borrowed, and null selects text output; the list must outlive the encoder.
    std::vector<double> *numbers_;
    // Taken once at construction, so one pass resolves all its inks against the same palette.
    Palette palette_;
};

} // namespace

EncodedOps encode_ops_into(std::span<const DrawOp> ops, std::vector<double> *numbers) {
    Encoder encoder(ops.size(), numbers);
    for (const DrawOp &op : ops)
        encoder.op(op);
    return encoder.take();
}

EncodedOps encode_ops(std::span<const DrawOp> ops) {
    return encode_ops_into(ops, nullptr);
}

EncodedOpsWithGeometry encode_ops_with_geometry(std::span<const DrawOp> ops) {
    EncodedOpsWithGeometry out;
    EncodedOps flat = encode_ops_into(ops, &out.numbers);
    out.records = std::move(flat.records);
    out.texts = std::move(flat.texts);
    return out;
}

double geometry_key(const Shape &shape) {
    // A leading number separates polygons from paths, and for paths the fill rule follows, so the
    // same points under another rule are hashed as a different sequence.
    std::vector<double> seq;
    if (shape.as<Shape::Polygon>()) {
        seq.push_back(11);
    } else if (const auto *path = shape.as<Shape::Path>()) {
        seq.push_back(15);
        seq.push_back(path->path.even_odd ? 1 : 0);
    } else {
        return 0;
    }
    append_geometry(shape, seq);
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (double v : seq) {
        // Hashes the bit pattern, so 0.0 and -0.0 count as different numbers. The bytes are taken
        // by shifting, lowest first, which makes the key independent of the machine's byte order.
        const auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) {
            hash ^= (bits >> (8 * i)) & 0xFF;
            hash *= 0x100000001b3ull;
        }
    }
    // The key travels as a double in a record, and a double holds every whole number below 2^53
    // exactly. A result of 0 becomes 1 because 0 stands for a shape without a key.
    const std::uint64_t low = hash & ((std::uint64_t{1} << 53) - 1);
    return low == 0 ? 1.0 : static_cast<double>(low);
}

std::string wire_number(double value) {
    const double scaled = std::round(value * 1e6);
    // 9e15 lies just under 2^53, so below it the rounded count of millionths is an exact whole
    // number that fits std::int64_t. Infinity, NaN and magnitudes from 9e9 up go to shortest.
    if (std::isnan(scaled) || std::abs(scaled) >= 9e15)
        return shortest(value);
    const auto micros = static_cast<std::int64_t>(scaled);
    const std::uint64_t magnitude = micros < 0 ? 0 - static_cast<std::uint64_t>(micros) : micros;
    // A value that rounds to nothing loses its sign here: -0.0000001 gives 0 millionths and prints
    // "0".
    std::string out = micros < 0 ? "-" : "";
    out += std::to_string(magnitude / 1000000);
    if (std::uint64_t frac = magnitude % 1000000; frac != 0) {
        std::string digits = std::to_string(frac);
        // Restores the zeros that to_string leaves out: 0.05 is 50000 millionths, padded to
        // "050000" and cut to "05", which gives "0.05".
        digits.insert(0, 6 - digits.size(), '0');
        while (digits.back() == '0')
            digits.pop_back();
        out += '.';
        out += digits;
    }
    return out;
}

std::string plain_number(double value) {
    return shortest(value);
}

} // namespace zox_spec
