/*
 * Keeps a canvas in step with encoded bytes that can change at run time. build makes one
 * DecodeState, shared by the watch on the bytes and by the scope's cleanup, and sends the first
 * and later values through restart. restart launches a decode task that writes its result into a
 * signal. The canvas callable reads that signal, so storing a bitmap makes the canvas record its
 * list again through draw.
 */
#include "zox_pieces/async_image/async_image.h"

#include "zox_pieces/canvas/canvas.h"

#include "zox_core/present/task.h"

#include "zox_async/coro/async.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include <algorithm>
#include <memory>

namespace zox_pieces {

using namespace zox_core;

AsyncImage AsyncImage::clip(Clip clip) && {
    clip_ = clip;
    return std::move(*this);
}
AsyncImage AsyncImage::placeholder(zox_spec::Paint paint) && {
    placeholder_ = std::move(paint);
    return std::move(*this);
}
AsyncImage AsyncImage::mode(Mode mode) && {
    mode_ = mode;
    return std::move(*this);
}

void AsyncImage::draw(Draw &d, zox_geometry::Rect b, Clip clip, const zox_spec::Paint &placeholder, Mode mode,
                      const std::optional<image::Bitmap> &bitmap) {
    // Shapes here start at (0, 0): the list is in the canvas's own coordinates, so only the size
    // of b is used.
    zox_spec::Shape shape = zox_spec::Shape::rect(0, 0, b.width, b.height);
    if (clip.form == Clip::Form::RoundedRect) {
        shape = zox_spec::Shape::RoundedRect{clip.radius, {0, 0, b.width, b.height}};
    } else if (clip.form == Clip::Form::Circle) {
        // The shorter side is the diameter and the circle is centred: 100 × 60 bounds give m = 60
        // at (20, 0).
        double m = std::min(b.width, b.height);
        shape = zox_spec::Shape::Ellipse{{(b.width - m) / 2, (b.height - m) / 2, m, m}};
    }
    d.clipped(shape, [&](Draw &inner) {
        inner.fill(zox_spec::Shape::rect(0, 0, b.width, b.height), placeholder);
        if (!bitmap)
            return;
        double bw = double(bitmap->info().pixels.width), bh = double(bitmap->info().pixels.height);
        // The sizes are divisors below, so an empty bitmap must stop here with just the
        // placeholder drawn.
        if (bw <= 0 || bh <= 0)
            return;
        zox_geometry::Rect dest{0, 0, b.width, b.height};
        if (mode != Mode::Stretch) {
            // The smaller ratio keeps the whole bitmap visible, the larger covers the bounds. For
            // 200 × 100 pixels in 100 × 100 bounds, Fit takes 0.5 and gives 100 × 50 at (0, 25);
            // Fill takes 1 and gives 200 × 100 at (-50, 0), with the overhang cut by the clip.
            double s = mode == Mode::Fit ? std::min(b.width / bw, b.height / bh)
                                         : std::max(b.width / bw, b.height / bh);
            dest = {(b.width - bw * s) / 2, (b.height - bh * s) / 2, bw * s, bh * s};
        }
        inner.image(*bitmap, dest);
    });
}

namespace {

// Decodes the bytes and stores the bitmap; a failure leaves the placeholder.
zox_async::Async<void> decode_into(zox_spec::SharedBytes bytes,
                                   zox_reactive::Signal<std::optional<image::Bitmap>> out) {
    std::expected<image::Bitmap, zox_spec::ImageError> decoded = co_await image::decode(std::move(bytes));
    if (decoded)
        out.set(*decoded);
    else
        out.set(std::nullopt);
}

struct DecodeState {
    zox_reactive::Signal<std::optional<image::Bitmap>> bitmap;
    std::optional<present::TaskHandle> task;

    // At most one decode runs: a new value aborts the one before.
    void restart(const AsyncImage::Bytes &bytes) {
        if (task) {
            task->abort();
            task.reset();
        }
        // Emptying the signal brings the placeholder back while the new bytes decode, and it is
        // the final state when there are no bytes.
        bitmap.set(std::nullopt);
        if (bytes && *bytes)
            task = present::task(decode_into(*bytes, bitmap));
    }
};

} // namespace

RNode AsyncImage::build(BuildCx cx) && {
    auto state = std::make_shared<DecodeState>(
        DecodeState{zox_reactive::Signal<std::optional<image::Bitmap>>(std::nullopt), {}});
    zox_reactive::Scope::current().on_cleanup([state] {
        if (state->task)
            state->task->abort();
        state->task.reset();
    });
    // The first value is read untracked, so building does not subscribe the surrounding
    // computation to the bytes; the watch below takes care of later values.
    state->restart(bytes_.get_untracked());
    zox_reactive::watch([bytes = bytes_] { return bytes.get(); },
                        [state](const Bytes &next) { state->restart(next); });
    zox_reactive::Signal<std::optional<image::Bitmap>> bitmap = state->bitmap;
    return canvas([bitmap, clip = clip_, placeholder = placeholder_, mode = mode_](Draw &d,
                                                                                   zox_geometry::Rect b) {
               std::optional<image::Bitmap> shown = bitmap.get();
               draw(d, b, clip, placeholder, mode, shown);
           })
        .grow(Dimension::Both)
        .build(cx);
}

} // namespace zox_pieces
