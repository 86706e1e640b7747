/*
 * Converts between encoded images and Cairo surfaces. Decoding feeds the bytes to a gdk-pixbuf
 * loader, whose size callback can refuse an image before its pixbuf is made, then premultiplies
 * the result into a surface that a Bitmap takes over. Encoding goes the other way: pixels are
 * turned back into straight RGBA and handed to libpng row by row, to giflib as palette indices, or
 * to gdk-pixbuf for JPEG, TIFF and BMP. A failed conversion comes back as an empty optional.
 */
#include "platform/graphics/codecs.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>
#include <libexif/exif-data.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace platform::graphics {

// The product is formed only once both sides are within kMaxSide. Zero passes here; new_surface is
// what turns an empty size away.
bool size_allowed(std::uint64_t width, std::uint64_t height) {
    return width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

namespace {

// One row of premultiplied ARGB32 as straight RGBA; whether any pixel was not opaque.
bool straight_row(const std::uint32_t *row, std::uint8_t *o, int w, bool opaque) {
    bool alpha_seen = false;
    for (int x = 0; x < w; ++x) {
        std::uint32_t p = row[x];
        unsigned a = opaque ? 255 : p >> 24;
        unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        if (a != 255)
            alpha_seen = true;
        // Fully transparent pixels become black, which also keeps a zero alpha out of the
        // divisions below.
        if (a == 0) {
            r = g = b = 0;
        } else if (a != 255) {
            // Adding a / 2 rounds to nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            // The cap matters when a premultiplied channel exceeds its alpha, where the result
            // would not fit a byte.
            r = std::min(255u, (r * 255 + a / 2) / a);
            g = std::min(255u, (g * 255 + a / 2) / a);
            b = std::min(255u, (b * 255 + a / 2) / a);
        }
        // Stored byte by byte, so the output order is R, G, B, A whatever the machine's byte
        // order.
        o[x * 4] = std::uint8_t(r);
        o[x * 4 + 1] = std::uint8_t(g);
        o[x * 4 + 2] = std::uint8_t(b);
        o[x * 4 + 3] = std::uint8_t(a);
    }
    return alpha_seen;
}

// Straight RGBA rows of a surface, 4 bytes a pixel.
std::vector<std::uint8_t> rgba_rows(cairo_surface_t *s, int &w, int &h, bool &alpha_seen) {
    cairo_surface_flush(s);
    w = cairo_image_surface_get_width(s);
    h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    // Packed without the padding a Cairo stride may add: pixel (x, y) starts at (y * w + x) * 4,
    // and encode_gif relies on that to walk all pixels with one index.
    std::vector<std::uint8_t> out(std::size_t(w) * h * 4);
    alpha_seen = false;
    for (int y = 0; y < h; ++y)
        alpha_seen |= straight_row(reinterpret_cast<const std::uint32_t *>(data + std::size_t(y) * stride),
                                   out.data() + std::size_t(y) * w * 4, w, opaque);
    return out;
}

// A pixbuf's pixels as a premultiplied ARGB32 surface.
cairo_surface_t *surface_of(GdkPixbuf *pb) {
    int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
    cairo_surface_t *s = new_surface(w, h);
    if (!s)
        return nullptr;
    int n = gdk_pixbuf_get_n_channels(pb), in_stride = gdk_pixbuf_get_rowstride(pb);
    bool alpha = gdk_pixbuf_get_has_alpha(pb);
    const guchar *in = gdk_pixbuf_read_pixels(pb);
    unsigned char *out = cairo_image_surface_get_data(s);
    int out_stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        const guchar *src = in + std::size_t(y) * in_stride;
        std::uint32_t *dst = reinterpret_cast<std::uint32_t *>(out + std::size_t(y) * out_stride);
        for (int x = 0; x < w; ++x) {
            unsigned r = src[x * n], g = src[x * n + 1], b = src[x * n + 2];
            unsigned a = alpha ? src[x * n + 3] : 255;
            // Cairo expects colour already multiplied by alpha: red 200 at alpha 128 is stored as
            // (25600 + 127) / 255 = 100. Opaque pixels would come out unchanged, so they skip the
            // arithmetic.
            if (a != 255) {
                r = (r * a + 127) / 255;
                g = (g * a + 127) / 255;
                b = (b * a + 127) / 255;
            }
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // The pixels were written behind Cairo's back, so it has to be told before it draws from the
    // surface.
    cairo_surface_mark_dirty(s);
    return s;
}

// Gives the caller a new pixbuf reference to release, or null for an empty surface or a failed
// allocation. Without keep_alpha the alpha byte is simply dropped, not blended over a background,
// so fully transparent pixels turn black.
GdkPixbuf *pixbuf_of(cairo_surface_t *s, bool keep_alpha) {
    int w, h;
    bool seen;
    std::vector<std::uint8_t> rgba = rgba_rows(s, w, h, seen);
    if (w <= 0 || h <= 0)
        return nullptr;
    GdkPixbuf *pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, keep_alpha, 8, w, h);
    if (!pb)
        return nullptr;
    int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
    guchar *px = gdk_pixbuf_get_pixels(pb);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t *src = &rgba[(std::size_t(y) * w + x) * 4];
            guchar *dst = px + std::size_t(y) * stride + x * n;
            // n is 4 with alpha and 3 without, so the copy length alone decides whether the alpha
            // byte goes along.
            std::copy_n(src, n, dst);
        }
    return pb;
}

// Shared between decode and its size callback: decode puts in the wanted size, the callback
// reports a refusal back, and decode stops feeding the loader when it sees one.
struct Loading {
    bool refused = false;
    std::optional<std::pair<int, int>> at_size;
};

// Called by the loader once the header has given the dimensions. The limits apply to the size that
// will be produced: with at_size set, that size is checked instead of the file's own, and a
// request of 0 by 50 counts as 1 by 50.
void on_size_prepared(GdkPixbufLoader *loader, int width, int height, gpointer data) {
    auto *l = static_cast<Loading *>(data);
    std::uint64_t w = std::uint64_t(std::max(width, 0)), h = std::uint64_t(std::max(height, 0));
    if (l->at_size) {
        w = std::uint64_t(std::max(l->at_size->first, 1));
        h = std::uint64_t(std::max(l->at_size->second, 1));
    }
    if (!size_allowed(w, h)) {
        // Refused before the loader makes its pixbuf; the smallest size keeps
        // what it still decodes of this chunk cheap.
        l->refused = true;
        gdk_pixbuf_loader_set_size(loader, 1, 1);
    } else if (l->at_size) {
        gdk_pixbuf_loader_set_size(loader, int(w), int(h));
    }
}

std::optional<double> dpi_of(GdkPixbuf *pb) {
    const char *x = gdk_pixbuf_get_option(pb, "x-dpi");
    if (!x)
        return std::nullopt;
    char *end = nullptr;
    double v = std::strtod(x, &end);
    // No digits, zero, a negative number or NaN all count as no resolution given.
    if (end == x || !(v > 0))
        return std::nullopt;
    return v;
}

// Leaves out untouched on failure. The buffer belongs to GLib's allocator, so its contents are
// copied and g_autofree releases it.
bool save_pixbuf(GdkPixbuf *pb, const char *type, char **keys, char **values,
                 std::vector<std::uint8_t> &out) {
    g_autofree gchar *buffer = nullptr;
    gsize size = 0;
    g_autoptr(GError) error = nullptr;
    gboolean ok = gdk_pixbuf_save_to_bufferv(pb, &buffer, &size, type, keys, values, &error);
    if (!ok || !buffer)
        return false;
    out.assign(reinterpret_cast<std::uint8_t *>(buffer), reinterpret_cast<std::uint8_t *>(buffer) + size);
    return true;
}

} // namespace

std::optional<BitmapRef> decode(std::span<const std::uint8_t> bytes,
                                std::optional<std::pair<int, int>> at_size) {
    if (bytes.empty())
        return std::nullopt;
    g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new();
    Loading state{false, at_size};
    g_signal_connect(loader, "size-prepared", G_CALLBACK(on_size_prepared), &state);
    g_autoptr(GError) error = nullptr;
    // In chunks, so that a refused header stops the decoding early.
    constexpr std::size_t kChunk = 64 * 1024;
    bool ok = true;
    // 150000 bytes go in as 65536, 65536 and 18928. The refusal flag is looked at after each
    // chunk, so the one holding the header is the last written for a refused image.
    for (std::size_t at = 0; at < bytes.size() && ok && !state.refused; at += kChunk) {
        std::size_t n = std::min(kChunk, bytes.size() - at);
        ok = gdk_pixbuf_loader_write(loader, bytes.data() + at, n, &error);
    }
    // The same error variable is passed to close, and GLib requires it to be null again before
    // reuse.
    g_clear_error(&error);
    // A loader has to be closed before its last reference goes, even after a failed write; closing
    // also finishes decoding what is still buffered.
    bool closed = gdk_pixbuf_loader_close(loader, &error);
    std::optional<BitmapRef> result;
    // The refusal is tested apart from ok and closed, because a refused image may still have
    // decoded without error at 1 by 1 and must not be returned. The loader owns the pixbuf, so no
    // reference is released here.
    GdkPixbuf *pb = ok && closed && !state.refused ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pb) {
        if (cairo_surface_t *s = surface_of(pb)) {
            ImageMeta meta;
            meta.dpi = dpi_of(pb);
            meta.exif = read_exif(bytes);
            // The surface passes to the bitmap and is not destroyed here. The alpha flag says that
            // the pixbuf has an alpha channel, not that some pixel is transparent.
            result = Bitmap::adopt(s, 1.0, gdk_pixbuf_get_has_alpha(pb), zox_spec::sniff_image_format(bytes),
                                   std::move(meta));
        }
    }
    return result;
}

std::optional<BitmapRef> load_file(const std::filesystem::path &path,
                                   std::optional<std::pair<int, int>> at_size) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The whole file is read into memory before any size check; an empty one is turned away by
    // decode.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, at_size);
}

// Stretches to exactly the size asked for, without keeping the proportions: 200 by 100 scaled to
// 50 by 50 uses factors 0.25 and 0.5. Sizes below 1 become 1.
std::optional<BitmapRef> scaled(const Bitmap &bitmap, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    cairo_surface_t *s = new_surface(width, height);
    if (!s)
        return std::nullopt;
    cairo_t *cr = cairo_create(s);
    // The scale has to be set before the source, since Cairo fixes a source's placement by the
    // matrix in force when it is set.
    cairo_scale(cr, double(width) / std::max(bitmap.width(), 1),
                double(height) / std::max(bitmap.height(), 1));
    cairo_set_source_surface(cr, bitmap.surface(), 0, 0);
    // Without padding, the filter would mix transparent black from outside the image into its
    // edges.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Scale and alpha flag carry over; format and metadata are left at their defaults, as these
    // pixels no longer are the decoded file's.
    return Bitmap::adopt(s, bitmap.info().scale, bitmap.info().has_alpha);
}

std::optional<std::vector<std::uint8_t>> encode_png(cairo_surface_t *surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return std::nullopt;
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    if (w <= 0 || h <= 0 || !data)
        return std::nullopt;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> out;
    // One row at a time: no straight copy of the whole image.
    std::vector<std::uint8_t> row(std::size_t(w) * 4);
    // libpng reports errors by jumping back here, after which the structs are freed and nothing is
    // returned. Both vectors are declared above this point so that a jump does not skip their
    // destructors.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return std::nullopt;
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep bytes, png_size_t n) {
            auto *o = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(p));
            o->insert(o->end(), bytes, bytes + n);
        },
        nullptr);
    // The same effort as Cairo's writer: default filtering and compression.
    png_set_compression_level(png, 6);
    // Four channels are written even for an RGB24 surface, whose alpha straight_row fills in as
    // 255.
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        straight_row(reinterpret_cast<const std::uint32_t *>(data + std::size_t(y) * stride), row.data(), w,
                     opaque);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::optional<std::vector<std::uint8_t>> encode_jpeg(cairo_surface_t *surface,
                                                     std::optional<double> quality) {
    g_autoptr(GdkPixbuf) pb = surface ? pixbuf_of(surface, false) : nullptr;
    if (!pb)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    if (quality && !std::isfinite(*quality))
        quality.reset(); // the writer's default rather than a refused option
    // Quality runs from 0 to 1 and is passed as a whole percentage: 0.85 becomes "85" and 1.5 is
    // held to "100". Without a quality, null option lists are passed and this string goes unused.
    std::string q = quality ? std::to_string(int(std::lround(std::clamp(*quality, 0.0, 1.0) * 100))) : "";
    char key[] = "quality";
    char *keys[] = {key, nullptr};
    char *values[] = {q.data(), nullptr};
    bool ok = save_pixbuf(pb, "jpeg", quality ? keys : nullptr, quality ? values : nullptr, out);
    return ok ? std::optional(std::move(out)) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> encode_tiff(cairo_surface_t *surface) {
    // Alpha is kept here, unlike in the JPEG and BMP encoders, and stored as straight rather than
    // premultiplied colour.
    g_autoptr(GdkPixbuf) pb = surface ? pixbuf_of(surface, true) : nullptr;
    if (!pb)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    bool ok = save_pixbuf(pb, "tiff", nullptr, nullptr, out);
    return ok ? std::optional(std::move(out)) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> encode_bmp(cairo_surface_t *surface) {
    // gdk-pixbuf's BMP writer keeps no alpha.
    g_autoptr(GdkPixbuf) pb = surface ? pixbuf_of(surface, false) : nullptr;
    if (!pb)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    bool ok = save_pixbuf(pb, "bmp", nullptr, nullptr, out);
    return ok ? std::optional(std::move(out)) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> encode_gif(cairo_surface_t *surface) {
    if (!surface)
        return std::nullopt;
    int w, h;
    bool alpha;
    std::vector<std::uint8_t> rgba = rgba_rows(surface, w, h, alpha);
    // GIF stores its dimensions in 16 bits.
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535)
        return std::nullopt;
    std::size_t n = std::size_t(w) * h;
    std::vector<GifByteType> r(n), g(n), b(n), index(n);
    for (std::size_t i = 0; i < n; ++i) {
        r[i] = rgba[i * 4];
        g[i] = rgba[i * 4 + 1];
        b[i] = rgba[i * 4 + 2];
    }
    // One colour is kept back for transparency when the image has any. An image
    // with few enough colours keeps them exactly; others are quantised.
    int limit = alpha ? 255 : 256;
    int colours = 0;
    GifColorType palette[256] = {};
    std::unordered_map<std::uint32_t, GifByteType> exact;
    bool fits = true;
    // Each new colour takes the next palette slot and pixels record the slot of their colour.
    // Pixels below half alpha are skipped, as they get the transparent index later. Alpha of 128
    // and up is written as fully opaque.
    for (std::size_t i = 0; i < n && fits; ++i) {
        if (rgba[i * 4 + 3] < 128)
            continue;
        std::uint32_t key = (std::uint32_t(r[i]) << 16) | (std::uint32_t(g[i]) << 8) | b[i];
        auto [it, added] = exact.try_emplace(key, GifByteType(colours));
        if (added) {
            // The colour just added is one too many; its slot number may have wrapped to 0 in the
            // byte cast, but the loop ends before using it and the map is not read again.
            if (colours == limit) {
                fits = false;
                break;
            }
            palette[colours] = {r[i], g[i], b[i]};
            ++colours;
        }
        index[i] = it->second;
    }
    // Quantising replaces the palette and every index gathered so far. It sees all pixels,
    // transparent ones included, which is why their index is assigned only afterwards.
    if (!fits) {
        colours = limit;
        if (GifQuantizeBuffer(unsigned(w), unsigned(h), &colours, r.data(), g.data(), b.data(), index.data(),
                              palette) == GIF_ERROR)
            return std::nullopt;
    }
    // An image with no pixel of at least half alpha collects no colours: the count becomes 1,
    // entry 0 stays black and transparency takes index 1.
    colours = std::max(colours, 1);
    int transparent = -1;
    if (alpha) {
        transparent = colours;
        ++colours;
        for (std::size_t i = 0; i < n; ++i)
            if (rgba[i * 4 + 3] < 128)
                index[i] = GifByteType(transparent);
    }
    // A GIF colour table has a power of two entries and at least two: 5 colours need 3 bits, so 8
    // entries. With at most 256 colours, bits stays within 8 and the copy below within the palette
    // array.
    int bits = 1;
    while ((1 << bits) < colours)
        ++bits;
    std::vector<std::uint8_t> out;
    int error = 0;
    // giflib hands the output to this callback, which reaches the vector through UserData;
    // returning len reports a full write.
    GifFileType *gif = EGifOpen(
        &out,
        [](GifFileType *f, const GifByteType *data, int len) {
            auto *o = static_cast<std::vector<std::uint8_t> *>(f->UserData);
            o->insert(o->end(), data, data + len);
            return len;
        },
        &error);
    if (!gif)
        return std::nullopt;
    EGifSetGifVersion(gif, true); // GIF89a: the transparency extension needs it
    // Written record by record rather than through EGifSpew, whose copy of the
    // saved images and colour map this giflib never frees.
    ColorMapObject *map = GifMakeMapObject(1 << bits, palette);
    // The version has to be set before this call, which writes the file's signature.
    bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    if (map)
        GifFreeMapObject(map); // the file keeps its own copy
    // The control block applies to the image that follows it, so it has to precede the image
    // descriptor.
    if (ok && transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        std::size_t len = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, index.data() + std::size_t(y) * w, w) == GIF_OK;
    // Closing comes first in the expression so that it runs after an earlier failure too: it
    // writes the trailer and frees the giflib state. The vector is complete only once this has
    // succeeded.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok)
        return std::nullopt;
    return out;
}

std::vector<std::pair<std::string, std::string>> read_exif(std::span<const std::uint8_t> bytes) {
    std::vector<std::pair<std::string, std::string>> out;
    // libexif takes the length as an unsigned int, so a larger size would be cut short by the
    // cast.
    if (bytes.size() < 4 || bytes.size() > 0xFFFFFFFFu)
        return out;
    ExifData *data = exif_data_new_from_data(bytes.data(), unsigned(bytes.size()));
    if (!data)
        return out;
    // Entries are listed directory by directory, so a tag present in two of them appears twice in
    // the result. Tags without a known name are left out.
    for (int ifd = 0; ifd < EXIF_IFD_COUNT; ++ifd) {
        ExifContent *content = data->ifd[ifd];
        if (!content)
            continue;
        for (unsigned i = 0; i < content->count; ++i) {
            ExifEntry *e = content->entries[i];
            const char *name = exif_tag_get_name_in_ifd(e->tag, ExifIfd(ifd));
            if (!name)
                continue;
            std::string value;
            // Numbers in the entry data are stored in the file's own byte order, not the
            // machine's.
            ExifByteOrder order = exif_data_get_byte_order(data);
            // One number reads as itself; libexif would describe it ("Top-left").
            if (e->components == 1 && e->format == EXIF_FORMAT_SHORT)
                value = std::to_string(exif_get_short(e->data, order));
            else if (e->components == 1 && e->format == EXIF_FORMAT_LONG)
                value = std::to_string(exif_get_long(e->data, order));
            else {
                // Text longer than this buffer is cut off by libexif.
                char buf[1024];
                const char *v = exif_entry_get_value(e, buf, sizeof buf);
                value = v ? v : "";
            }
            out.emplace_back(name, std::move(value));
        }
    }
    // Entries point into this data, so it is released only after the names and values have been
    // copied into strings.
    exif_data_unref(data);
    return out;
}

} // namespace platform::graphics
