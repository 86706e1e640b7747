#pragma once
// Offscreen painting: the main thread collects what a list needs (bitmaps and
// resolved fonts), a "zox-paint-" thread paints it with them installed, and the
// result lands back on the main thread under its id, unless that id was
// released or written again in the meantime.
#include "zox_toolkit_appkit/draw/fonts.h"
#include "zox_toolkit_appkit/images/bitmaps.h"

#include "zox_spec/draw/draw_op.h"
#include "zox_spec/ink/palette.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

extern "C" {
typedef struct _cairo cairo_t;
}

namespace zox_toolkit_appkit::images {

struct PaintJob {
    std::vector<zox_spec::DrawOp> ops;
    std::vector<std::pair<zox_spec::BitmapId, BitmapRef>> bitmaps;
    std::vector<draw::CollectedFont> fonts;
    // The main thread's palette: inks resolve as the window shows them, not as
    // the painting thread's own (default) palette would.
    zox_spec::Palette palette;
    double width = 0, height = 0, scale = 1;
};

// Every bitmap the Image operations name (held now) and every font the Text
// operations need, each once.
PaintJob collect(std::span<const zox_spec::DrawOp> ops, double width, double height, double scale);

using Painter =
    std::function<void(cairo_t *cr, std::span<const zox_spec::DrawOp> ops, double height, double scale)>;
// Paints on the calling thread with the job's resources installed; they are
// removed again however painting ends, so the thread's tables are empty between jobs.
std::expected<BitmapRef, std::string> paint_job(const PaintJob &job, const Painter &painter = {});

// Which results may still land: one sequence over renders, decodes and releases per id.
class RenderBook {
public:
    std::uint64_t begin_render(zox_spec::BitmapId id);
    void note_write(zox_spec::BitmapId id);
    void note_release(zox_spec::BitmapId id);
    enum class Landing { Fresh, Released, Replaced };
    Landing land(zox_spec::BitmapId id, std::uint64_t seq);
    std::size_t pending() const { return entries_.size(); }

private:
    struct Entry {
        std::size_t pending = 0;
        std::uint64_t last_write = 0;
        std::uint64_t last_release = 0;
    };
    std::uint64_t next_ = 0;
    std::unordered_map<zox_spec::BitmapId, Entry> entries_;
};

RenderBook &render_book();

} // namespace zox_toolkit_appkit::images
