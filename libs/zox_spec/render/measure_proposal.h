#pragma once
// What a parent offers a node when it asks for the node's size: either axis may be open.
#include <optional>

namespace zox_spec {

struct MeasureProposal {
    std::optional<double> width;
    std::optional<double> height;

    friend bool operator==(const MeasureProposal &, const MeasureProposal &) = default;
};

// The name layouts and the toolkit's `measure` use for it.
using Proposal = MeasureProposal;

} // namespace zox_spec
