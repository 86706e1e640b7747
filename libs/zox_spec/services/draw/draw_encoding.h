#pragma once
// The flat, portable form of a draw list: records of nine numbers (a code and
// eight operands) and the texts they take in order, optionally with path and
// polygon geometry as numbers. Inks are resolved against the encoding thread's
// current palette, so the form holds no palette references.
#include "zox_spec/draw/draw_op.h"

#include <span>
#include <string>
#include <vector>

namespace zox_spec {

inline constexpr std::size_t kRecordSize = 9;

struct EncodedOps {
    std::vector<double> records;
    std::vector<std::string> texts;

    bool operator==(const EncodedOps &) const = default;
};

struct EncodedOpsWithGeometry {
    std::vector<double> records;
    std::vector<std::string> texts; // an empty text stands for each geometry
    std::vector<double> numbers;

    bool operator==(const EncodedOpsWithGeometry &) const = default;
};

// Geometry written as texts ("0,0 10,0 5,8", "M 0 0 L 10 0 Z").
EncodedOps encode_ops(std::span<const DrawOp> ops);
// Geometry written to `numbers`; records point into it by offset and count.
EncodedOpsWithGeometry encode_ops_with_geometry(std::span<const DrawOp> ops);
// The worker of both: geometry goes to `numbers` when one is given.
EncodedOps encode_ops_into(std::span<const DrawOp> ops, std::vector<double> *numbers);

// A cache key of a polygon's or path's geometry (FNV-1a over its numbers, the
// low 53 bits, never 0); 0 for every other shape.
double geometry_key(const Shape &shape);

// Geometry numbers: six decimals at most, rounded half away from zero.
std::string wire_number(double value);
// Dash lengths and stop offsets: the shortest form that reads back exactly.
std::string plain_number(double value);

} // namespace zox_spec
