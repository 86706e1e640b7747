#pragma once
// A backend's realisation of one node kind outside the built-in set
// (stepper, date picker, web view, ...), over the backend's own toolkit type.
#include "zox_geometry/space/size.h"
#include "zox_spec/render/measure_proposal.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/value/node_id.h"

#include <any>

namespace zox_spec {

template <class Toolkit> struct Renderer {
    const char *kind = "";
    NativeView (*realize)(Toolkit &, const std::any &props, NodeId node) = nullptr;
    void (*update)(Toolkit &, NativeView view, const std::any &patch) = nullptr;
    zox_geometry::Size (*measure)(Toolkit &, NativeView view, MeasureProposal proposal) = nullptr;
    // Absent where the control needs no clean-up.
    void (*release)(Toolkit &, NativeView view) = nullptr;
};

namespace render {

// The measure of a renderer that takes whatever it is offered (an open axis is 0).
template <class Toolkit> zox_geometry::Size fill_measure(Toolkit &, NativeView, MeasureProposal proposal) {
    return {proposal.width.value_or(0.0), proposal.height.value_or(0.0)};
}

} // namespace render

} // namespace zox_spec
