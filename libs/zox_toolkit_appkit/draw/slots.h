#pragma once
// The drawing modules' per-thread state, in one root: BITMAPS, OFFSCREEN_FONTS,
// the render book, OPS and the image nodes. The main thread's holds every live
// bitmap; a painting thread's only what one job installed.
#include "zox_toolkit_appkit/draw/fonts.h"
#include "zox_toolkit_appkit/tables/view_tables.h"

#include "platform/graphics/bitmap.h"

#include "zox_spec/draw/draw_op.h"
#include "zox_spec/symbol/bitmap_id.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace zox_toolkit_appkit {

namespace images {
class RenderBook;
struct ImageViewState;
} // namespace images

struct OffscreenFonts {
    bool installed = false;
    std::vector<draw::CollectedFont> fonts;
};

struct DrawingSlots {
    std::unordered_map<zox_spec::BitmapId, platform::graphics::BitmapRef> bitmaps;
    OffscreenFonts fonts;
    std::unique_ptr<images::RenderBook> book;
    SideTable<std::shared_ptr<const std::vector<zox_spec::DrawOp>>> ops;
    SideTable<std::shared_ptr<images::ImageViewState>> image_views;
};

// The calling thread's slots; stops after the thread's storage was torn down.
DrawingSlots &drawing_slots();

} // namespace zox_toolkit_appkit
