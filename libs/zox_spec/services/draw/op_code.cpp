/*
 * Maps a record's first number back to its operation code and tells which records take a text, so
 * that a reader can keep both lists in step.
 */
#include "zox_spec/services/draw/op_code.h"

namespace zox_spec {

std::optional<OpCode> op_code_from_wire(double value) {
    // Compare as a double first: 2.5, -1, NaN and 26 are all nothing.
    for (int code = 0; code <= 25; ++code)
        if (value == static_cast<double>(code))
            return static_cast<OpCode>(code);
    return std::nullopt;
}

bool op_code_takes_text(OpCode code, double clip_kind) {
    switch (code) {
    case OpCode::Gradient:
    case OpCode::StrokeStyle:
    case OpCode::FillPolygon:
    case OpCode::StrokePolygon:
    case OpCode::FillPath:
    case OpCode::StrokePath:
    case OpCode::Font:
    case OpCode::Text:
        return true;
    case OpCode::Clip:
        // Path and polygon clips, whose geometry the encoder pairs with a text.
        return clip_kind == 3 || clip_kind == 4;
    default:
        return false;
    }
}

} // namespace zox_spec
