#pragma once
// The styled surface behind a container: corner, border, shadow, fill and the
// rounded corners, lowered to the container's surface style for a node size.
#include "zox_pieces/shapes/corner.h"

#include "zox_core/build/build_cx.h"

#include "zox_spec/props/container_props.h"

#include "zox_geometry/space/size.h"

#include <cstdint>
#include <optional>

namespace zox_pieces {

struct Surface {
    using Border = zox_spec::SurfaceStyle::Border;
    using Shadow = zox_spec::SurfaceStyle::Shadow;

    Corner corner;
    std::optional<Border> border;
    std::optional<Shadow> shadow;
    std::optional<zox_spec::Paint> fill;
    std::uint8_t corners = 15; // 1, 2, 4, 8: the rounded corners

    // An absolute radius r resolves to max(r, 0) (a NaN to 0); a fraction f to
    // clamp(f, 0, 1) × max(min(w, h) / 2, 0). The content is clipped when asked,
    // or when there is no shadow and the corner rounds (a clipped layer would
    // cut its own shadow).
    zox_spec::SurfaceStyle props(bool clip, zox_geometry::Size size) const;

    friend bool operator==(const Surface &, const Surface &) = default;
};

// The surface style as the container's first properties.
zox_spec::ContainerProps container_props(const zox_spec::SurfaceStyle &style);

// A "zox.container" node with a native view, default properties and the
// pass-through layout: the layer an opacity acts on.
zox_core::RNode layer_node(zox_core::BuildCx cx);

} // namespace zox_pieces
