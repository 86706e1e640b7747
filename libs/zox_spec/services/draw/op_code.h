#pragma once
// The operation codes of the flat draw-list form.
#include <cstdint>
#include <optional>

namespace zox_spec {

enum class OpCode : std::uint8_t {
    FillRect = 0,
    StrokeRect = 1,
    FillRoundedRect = 2,
    FillEllipse = 3,
    StrokeEllipse = 4,
    Arc = 5,
    Line = 6,
    Text = 7,
    Save = 8,
    Restore = 9,
    Transform = 10,
    FillPolygon = 11,
    StrokePolygon = 12,
    StrokeRoundedRect = 13,
    Gradient = 14,
    FillPath = 15,
    StrokePath = 16,
    Clip = 17,
    StrokeStyle = 18,
    Font = 19,
    Instances = 20,
    InstanceOffsets = 21,
    Image = 22,
    ImageSource = 23,
    Shadow = 24,
    Blend = 25,
};

// The code when the number is exactly one of 0..25.
std::optional<OpCode> op_code_from_wire(double value);

// Whether a record of this code takes the next text (clips only for kinds 3 and 4).
bool op_code_takes_text(OpCode code, double clip_kind = 0);

} // namespace zox_spec
