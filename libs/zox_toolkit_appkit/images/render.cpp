/*
 * Turns a list of draw operations into a bitmap off the main thread and reports the outcome as a
 * BitmapRendered event. AppKit::render_bitmap gathers the resources into a PaintJob, takes a
 * sequence number from the RenderBook and spawns the painting. paint_job then installs those
 * resources on the painting thread and draws with cairo, and the result is posted back to the main
 * thread. There the book compares the sequence number with later writes and releases of the same
 * id to decide whether the bitmap may still be stored. The book has no lock of its own, so its
 * calls belong on one thread.
 */
#include "zox_toolkit_appkit/images/render.h"

#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/draw/paint.h"
#include "zox_toolkit_appkit/draw/slots.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/canvas.h"
#include "platform/graphics/bitmap.h"

#include "zox_process/ffi_guard/contain.h"
#include "zox_process/log/log.h"
#include "zox_spec/services/offscreen/pool.h"
#include "zox_spec/symbol/export_error.h"

#include <cairo.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>

namespace zox_toolkit_appkit::images {
namespace pg = platform::graphics;

PaintJob collect(std::span<const zox_spec::DrawOp> ops, double width, double height, double scale) {
    PaintJob job;
    // The operations are copied because the job outlives the caller's span once it moves to
    // another thread.
    job.ops.assign(ops.begin(), ops.end());
    job.width = width;
    job.height = height;
    job.scale = scale;
    job.palette = zox_spec::Palette::current();
    for (const zox_spec::DrawOp &op : ops) {
        if (const auto *im = op.as<zox_spec::DrawOp::Image>()) {
            bool seen = false;
            for (const auto &[id, _] : job.bitmaps)
                seen = seen || id == im->bitmap;
            // An id with no bitmap is left out of the job without an error. The job keeps its own
            // reference to each bitmap it finds, so a later release of the id does not take the
            // pixels away from the painter.
            if (!seen)
                if (BitmapRef b = find_bitmap(im->bitmap))
                    job.bitmaps.emplace_back(im->bitmap, std::move(b));
        } else if (const auto *t = op.as<zox_spec::DrawOp::Text>()) {
            // Sizes are compared by their bits, so only exactly equal sizes share an entry: the
            // same font at 12 and 12.5 gives two, at 12 and 12 only one.
            std::uint64_t bits = draw::size_bits(t->size);
            bool seen = false;
            for (const auto &f : job.fonts)
                seen = seen || (f.size_bits == bits && f.font == t->font);
            if (!seen)
                job.fonts.push_back({bits, t->font, draw::resolve_font(t->font, t->size)});
        }
    }
    return job;
}

namespace {

// Installs a job's bitmaps (those this thread does not hold already) and fonts;
// takes them out again when it goes, a panic included.
class Installed {
public:
    explicit Installed(const PaintJob &job) : previous_palette_(zox_spec::Palette::current()) {
        zox_spec::Palette::set_current(job.palette);
        for (const auto &[id, bitmap] : job.bitmaps)
            if (!holds_bitmap(id)) {
                // An id the thread already holds is neither replaced nor recorded, so the
                // destructor takes out only what was added here and leaves the thread's own
                // bitmaps in place.
                insert_bitmap(id, pg::Bitmap::share(bitmap));
                inserted_.push_back(id);
            }
        draw::install_fonts(job.fonts);
    }
    ~Installed() {
        for (zox_spec::BitmapId id : inserted_)
            remove_bitmap(id);
        draw::remove_fonts();
        zox_spec::Palette::set_current(previous_palette_);
    }
    // A copy would remove the same bitmaps and restore the palette a second time.
    Installed(const Installed &) = delete;
    Installed &operator=(const Installed &) = delete;

private:
    zox_spec::Palette previous_palette_;
    std::vector<zox_spec::BitmapId> inserted_;
};

struct CairoDestroy {
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t *s) const { cairo_surface_destroy(s); }
};

} // namespace

// Returns the painted bitmap, or an error text when no surface of the needed size can be made. An
// empty painter selects draw::paint_flipped.
std::expected<BitmapRef, std::string> paint_job(const PaintJob &job, const Painter &painter) {
    // Declared first so that it is destroyed last: bitmaps, fonts and palette stay installed until
    // the cairo objects are gone, on the error return as well.
    Installed installed(job);
    zox_spec::PixelSize px = zox_spec::export_pixels(job.width, job.height, job.scale);
    // new_surface takes int, so a larger pixel size is refused here instead of being narrowed into
    // a wrong or negative one.
    cairo_surface_t *raw = px.width <= INT_MAX && px.height <= INT_MAX
                               ? pg::new_surface(int(px.width), int(px.height))
                               : nullptr;
    if (!raw)
        return std::unexpected("CGBitmapContextCreate refused " + std::to_string(px.width) + "x" +
                               std::to_string(px.height));
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(raw);
    {
        // The inner scope destroys the context, and with it the context's reference to the
        // surface, before the surface is handed to the bitmap.
        std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(raw));
        if (painter)
            painter(cr.get(), job.ops, double(px.height), job.scale);
        else
            draw::paint_flipped(cr.get(), job.ops, double(px.height), job.scale);
    }
    // release() gives up ownership without destroying the surface, which from here on belongs to
    // the adopted bitmap.
    return pg::Bitmap::adopt(surface.release(), job.scale, true);
}

// Opens or joins the entry of this id and returns the render's place in the sequence. Numbers
// start at 1, so a fresh entry's zeros count as older than any render.
std::uint64_t RenderBook::begin_render(zox_spec::BitmapId id) {
    ++entries_[id].pending;
    return ++next_;
}

// Only ids with a render under way have an entry. For others there is no result to hold back, so
// nothing is recorded and the book does not grow.
void RenderBook::note_write(zox_spec::BitmapId id) {
    if (auto it = entries_.find(id); it != entries_.end())
        it->second.last_write = ++next_;
}

void RenderBook::note_release(zox_spec::BitmapId id) {
    // A release counts as a write too. Later writes raise only last_write, so a render begun
    // before the release still lands as Released.
    if (auto it = entries_.find(id); it != entries_.end())
        it->second.last_write = it->second.last_release = ++next_;
}

// Must be called once for each begin_render, as it also lowers the pending count. Example: renders
// 1 and 2 of one id are under way. If 2 lands first, last_write becomes 2 and render 1 is
// Replaced; if 1 lands first, both are Fresh and the newer bitmap ends up stored.
RenderBook::Landing RenderBook::land(zox_spec::BitmapId id, std::uint64_t seq) {
    auto it = entries_.find(id);
    if (it == entries_.end())
        return Landing::Fresh;
    Entry &e = it->second;
    Landing landing = Landing::Fresh;
    if (e.last_release > seq)
        landing = Landing::Released;
    else if (e.last_write > seq)
        landing = Landing::Replaced;
    else
        e.last_write = seq;
    // The last pending render drops the entry, which ends the reference e; the landing is already
    // worked out by then.
    if (--e.pending == 0)
        entries_.erase(it);
    return landing;
}

RenderBook &render_book() {
    return *drawing_slots().book;
}

namespace {

void land(std::uint64_t request, zox_spec::BitmapId id, std::uint64_t seq,
          std::expected<BitmapRef, std::string> result) {
    using zox_spec::Event;
    using zox_spec::ExportError;
    // Asked before the result is looked at, because a failed render must also leave the book's
    // pending count.
    RenderBook::Landing landing = render_book().land(id, seq);
    if (!result) {
        emit(zox_spec::NodeId::application(),
             Event::BitmapRendered{request, std::unexpected(ExportError::failed(result.error()))});
        return;
    }
    // A late result never brings back an id released meanwhile, nor covers a newer bitmap.
    if (landing == RenderBook::Landing::Released) {
        emit(zox_spec::NodeId::application(),
             Event::BitmapRendered{request, std::unexpected(ExportError::failed("the image was released"))});
        return;
    }
    if (landing == RenderBook::Landing::Replaced) {
        emit(zox_spec::NodeId::application(),
             Event::BitmapRendered{request, std::unexpected(ExportError::failed("the image was replaced"))});
        return;
    }
    // The info is read before the bitmap is moved away, and the bitmap is stored before the event
    // goes out, so a handler of the event can already find it under its id.
    zox_spec::BitmapInfo info = (*result)->info();
    insert_bitmap(id, std::move(*result));
    emit(zox_spec::NodeId::application(), Event::BitmapRendered{request, info});
}

} // namespace

} // namespace zox_toolkit_appkit::images

namespace zox_toolkit_appkit {

void AppKit::render_bitmap(std::uint64_t request, zox_spec::BitmapId id,
                           const std::vector<zox_spec::DrawOp> &ops, double width, double height,
                           double scale) {
    images::PaintJob job = images::collect(ops, width, height, scale);
    // The number is taken before the job is spawned, so a write or release that happens while it
    // paints gets a higher one.
    std::uint64_t seq = images::render_book().begin_render(id);
    zox_spec::offscreen::spawn([job = std::move(job), request, id, seq]() mutable {
        auto start = std::chrono::steady_clock::now();
        // Starts out as the failure: if painting throws, contain returns with this value untouched
        // and the request still gets its answer.
        std::expected<images::BitmapRef, std::string> result =
            std::unexpected(std::string("the offscreen painter panicked"));
        zox_process::ffi_guard::contain([&] { result = images::paint_job(job); });
        if (zox_process::log::enabled(zox_process::log::Level::Debug)) {
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            zox_spec::PixelSize px = zox_spec::export_pixels(job.width, job.height, job.scale);
            char line[128];
            std::snprintf(line, sizeof line, "bitmap %ux%u painted in %.1f ms (%zu ops)", unsigned(px.width),
                          unsigned(px.height), ms, job.ops.size());
            ZOX_LOG_AT(zox_process::log::Level::Debug, "zox_toolkit_appkit", std::string(line));
        }
        // Cleared only after the log line has read the operation count. This drops the job's
        // bitmap references before the result is posted.
        job.ops.clear();
        job.bitmaps.clear();
        platform::appkit::post_main([request, id, seq, result = std::move(result)]() mutable {
            images::land(request, id, seq, std::move(result));
        });
    });
}

} // namespace zox_toolkit_appkit
