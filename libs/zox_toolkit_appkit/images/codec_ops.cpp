// Decoding, encoding, describing and releasing held bitmaps.
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/images/bitmaps.h"
#include "zox_toolkit_appkit/images/image_props.h"
#include "zox_toolkit_appkit/images/render.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/graphics/codecs.h"

#include "zox_spec/symbol/image_error.h"

#include <algorithm>
#include <cmath>

namespace zox_toolkit_appkit {
namespace pg = platform::graphics;
using zox_spec::Event;
using zox_spec::ImageError;

// Answers the request with one ImageDecoded event. Missing bytes and undecodable data give the
// same error, and a bitmap already held under the id then stays as it was.
void AppKit::decode_image(std::uint64_t request, zox_spec::BitmapId id, zox_spec::SharedBytes bytes) {
    std::optional<pg::BitmapRef> bitmap;
    if (bytes)
        bitmap = pg::decode(*bytes);
    if (!bitmap) {
        emit(zox_spec::NodeId::application(),
             Event::ImageDecoded{request, std::unexpected(ImageError::Undecodable)});
        return;
    }
    // The info is read first because the bitmap is moved into the table below.
    zox_spec::BitmapInfo info = (*bitmap)->info();
    images::render_book().note_write(id);
    images::insert_bitmap(id, std::move(*bitmap));
    // Sent after the insert, so whoever handles the event can already look the id up.
    emit(zox_spec::NodeId::application(), Event::ImageDecoded{request, info});
}

// Each path ends in one call of answer, so a request gets one ImageEncoded event, with either the
// bytes or an error.
void AppKit::encode_image(std::uint64_t request, zox_spec::BitmapId id,
                          const zox_spec::EncodeOptions &options) {
    auto answer = [&](std::expected<std::vector<std::uint8_t>, ImageError> r) {
        emit(zox_spec::NodeId::application(), Event::ImageEncoded{request, std::move(r)});
    };
    using F = zox_spec::ImageFormat;
    // Tested before the lookup: a refused format is reported as UnsupportedFormat even when the
    // bitmap is no longer held.
    if (options.format == F::Webp || options.format == F::Heif)
        return answer(std::unexpected(ImageError::UnsupportedFormat));
    pg::BitmapRef bitmap = images::find_bitmap(id);
    if (!bitmap)
        return answer(std::unexpected(ImageError::Released));
    if (options.max_pixels && bitmap->width() > 0 && bitmap->height() > 0) {
        // The 1.0 keeps small bitmaps from being enlarged, and the smaller ratio keeps the
        // proportions. A 4000 x 3000 bitmap limited to 1000 x 1000 gets min(0.25, 0.33, 1) = 0.25
        // and becomes 1000 x 750.
        double factor = std::min({options.max_pixels->width / bitmap->width(),
                                  options.max_pixels->height / bitmap->height(), 1.0});
        if (factor < 1) {
            auto smaller = pg::scaled(*bitmap, int(std::lround(bitmap->width() * factor)),
                                      int(std::lround(bitmap->height() * factor)));
            if (!smaller)
                return answer(std::unexpected(ImageError::UnsupportedFormat));
            // Replaces the local reference; the table keeps the full-size bitmap.
            bitmap = std::move(*smaller);
        }
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    switch (options.format) {
    case F::Png:
        bytes = pg::encode_png(bitmap->surface());
        break;
    case F::Jpeg:
        bytes = pg::encode_jpeg(bitmap->surface(), options.quality);
        break;
    case F::Tiff:
        bytes = pg::encode_tiff(bitmap->surface());
        break;
    case F::Bmp:
        bytes = pg::encode_bmp(bitmap->surface());
        break;
    case F::Gif:
        bytes = pg::encode_gif(bitmap->surface());
        break;
    default:
        break;
    }
    // Covers both an encoder that failed and a format without a case above.
    if (!bytes)
        return answer(std::unexpected(ImageError::UnsupportedFormat));
    answer(std::move(*bytes));
}

std::optional<zox_spec::BitmapInfo> AppKit::image_info(zox_spec::BitmapId id) {
    if (pg::BitmapRef b = images::find_bitmap(id))
        return b->info();
    return std::nullopt;
}

std::optional<zox_spec::ImageProperties> AppKit::image_properties(zox_spec::BitmapId id) {
    pg::BitmapRef b = images::find_bitmap(id);
    if (!b)
        return std::nullopt;
    return images::properties_of(b->meta());
}

void AppKit::release_image(zox_spec::BitmapId id) {
    // The render book is told even when the id is not held; the removal then finds nothing to
    // erase.
    images::render_book().note_release(id);
    images::remove_bitmap(id);
}

std::vector<zox_spec::ImageFormat> AppKit::encode_formats() {
    using F = zox_spec::ImageFormat;
    // Must stay in step with the cases of encode_image, since a format listed here without a case
    // there would end in UnsupportedFormat.
    return {F::Png, F::Jpeg, F::Tiff, F::Bmp, F::Gif};
}

} // namespace zox_toolkit_appkit
