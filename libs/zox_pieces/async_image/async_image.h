#pragma once
// An image from encoded bytes that may arrive later: decoded on a main-thread
// task and drawn on a canvas over a placeholder, fitted, filled or stretched
// inside its clip.
#include "zox_pieces/canvas/draw.h"
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/sources/reactive.h"

#include "zox_core/image/image.h"

#include "zox_spec/ink/paint.h"
#include "zox_spec/toolkit/image_ops.h"

#include <cstdint>
#include <optional>

namespace zox_pieces {

class AsyncImage : public Decoratable<AsyncImage> {
public:
    struct Clip {
        enum class Form : std::uint8_t { Rect, RoundedRect, Circle };
        Form form = Form::Rect;
        double radius = 0.0; // RoundedRect
    };
    enum class Mode : std::uint8_t { Fit, Fill, Stretch };
    using Bytes = std::optional<zox_spec::SharedBytes>;

    explicit AsyncImage(Reactive<Bytes> bytes) : bytes_(std::move(bytes)) {}
    AsyncImage clip(Clip clip) &&;
    AsyncImage placeholder(zox_spec::Paint paint) &&;
    AsyncImage mode(Mode mode) &&;
    zox_core::RNode build(zox_core::BuildCx cx) &&;

    // The drawing over the bounds: the placeholder, then the bitmap (when it has
    // a size) placed by the mode, all inside the clip.
    static void draw(Draw &d, zox_geometry::Rect bounds, Clip clip, const zox_spec::Paint &placeholder,
                     Mode mode, const std::optional<zox_core::image::Bitmap> &bitmap);

private:
    Reactive<Bytes> bytes_;
    Clip clip_;
    zox_spec::Paint placeholder_ = zox_spec::Ink::system(zox_spec::SystemColor::Fill);
    Mode mode_ = Mode::Fit;
};

} // namespace zox_pieces
