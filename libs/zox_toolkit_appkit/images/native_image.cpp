/*
 * Turns image sources into bitmaps and shows them in canvas widgets. Each image view has one state
 * object, shared between the per-thread table and the canvas painter: make_image_view creates it,
 * update_image_view changes it and queues a redraw, and painting makes the bitmap through
 * image_for when the state calls for it. A template image is painted in a tint, other images in
 * their own colours.
 */
#include "zox_toolkit_appkit/images/native_image.h"

#include "zox_toolkit_appkit/draw/slots.h"
#include "zox_toolkit_appkit/images/bitmaps.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/canvas.h"
#include "platform/appkit/render.h"
#include "platform/graphics/codecs.h"
#include "platform/graphics/context.h"

#include "zox_spec/services/resource/lookup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace zox_toolkit_appkit::images {
namespace pa = platform::appkit;
namespace pg = platform::graphics;
using zox_spec::Symbol;

// The views point at string literals, so they stay valid. A symbol without a case yields an empty
// name, which makes symbol_image go straight to the outline; a symbol added to the enum therefore
// works here without a case as long as it has an outline.
std::string_view themed_symbol_name(Symbol s) {
    switch (s) {
    case Symbol::Add:
        return "list-add-symbolic";
    case Symbol::Remove:
        return "list-remove-symbolic";
    case Symbol::Delete:
        return "edit-delete-symbolic";
    case Symbol::Edit:
        return "document-edit-symbolic";
    case Symbol::New:
        return "document-new-symbolic";
    case Symbol::Open:
        return "document-open-symbolic";
    case Symbol::Save:
        return "document-save-symbolic";
    case Symbol::Print:
        return "document-print-symbolic";
    case Symbol::Refresh:
        return "view-refresh-symbolic";
    case Symbol::Search:
        return "system-search-symbolic";
    case Symbol::Share:
        return "send-to-symbolic";
    case Symbol::Settings:
        return "emblem-system-symbolic";
    case Symbol::Info:
        return "dialog-information-symbolic";
    case Symbol::Star:
        return "starred-symbolic";
    case Symbol::Bookmark:
        return "bookmark-new-symbolic";
    case Symbol::Back:
        return "go-previous-symbolic";
    case Symbol::Forward:
        return "go-next-symbolic";
    case Symbol::Up:
        return "go-up-symbolic";
    case Symbol::Down:
        return "go-down-symbolic";
    case Symbol::Home:
        return "go-home-symbolic";
    case Symbol::Sidebar:
        return "sidebar-show-symbolic";
    case Symbol::Sort:
        return "view-sort-ascending-symbolic";
    case Symbol::More:
        return "view-more-symbolic";
    case Symbol::Play:
        return "media-playback-start-symbolic";
    case Symbol::Pause:
        return "media-playback-pause-symbolic";
    case Symbol::Stop:
        return "media-playback-stop-symbolic";
    case Symbol::Camera:
        return "camera-photo-symbolic";
    case Symbol::Light:
        return "weather-clear-symbolic";
    case Symbol::Dark:
        return "weather-clear-night-symbolic";
    case Symbol::ZoomIn:
        return "zoom-in-symbolic";
    case Symbol::ZoomOut:
        return "zoom-out-symbolic";
    case Symbol::ZoomReset:
        return "zoom-original-symbolic";
    case Symbol::Undo:
        return "edit-undo-symbolic";
    case Symbol::Redo:
        return "edit-redo-symbolic";
    case Symbol::Copy:
        return "edit-copy-symbolic";
    case Symbol::Cut:
        return "edit-cut-symbolic";
    case Symbol::Paste:
        return "edit-paste-symbolic";
    case Symbol::Mail:
        return "mail-unread-symbolic";
    case Symbol::Folder:
        return "folder-symbolic";
    case Symbol::Document:
        return "x-office-document-symbolic";
    case Symbol::Check:
        return "object-select-symbolic";
    case Symbol::Close:
        return "window-close-symbolic";
    case Symbol::Warning:
        return "dialog-warning-symbolic";
    case Symbol::Text:
        return "insert-text-symbolic";
    case Symbol::Location:
        return "find-location-symbolic";
    case Symbol::Tabs:
        return "tab-new-symbolic";
    case Symbol::Book:
        return "accessories-dictionary-symbolic";
    case Symbol::History:
        return "document-open-recent-symbolic";
    default:
        return "";
    }
}

// Tries the icon theme first and the symbol's own outline second, both as template images. A theme
// icon that is missing or does not decode falls through to the outline; a name that is no symbol
// gives nothing.
std::optional<NativeImage> symbol_image(std::string_view image_name, int pixel_size) {
    std::optional<Symbol> s = zox_spec::symbol_from_image_name(image_name);
    if (!s)
        return std::nullopt;
    // A request for 0 pixels becomes 1, and one for 4096 becomes 1024.
    int size = std::clamp(pixel_size, 1, 1024);
    std::string_view themed = themed_symbol_name(*s);
    if (!themed.empty())
        if (auto bytes = pa::themed_icon_bytes(themed, size))
            if (auto b = pg::decode(*bytes, std::pair{size, size}))
                return NativeImage{std::move(*b), true};
    if (auto svg = zox_spec::outline_svg(*s)) {
        std::vector<std::uint8_t> bytes(svg->begin(), svg->end());
        if (auto b = pg::decode(bytes, std::pair{size, size}))
            return NativeImage{std::move(*b), true};
    }
    return std::nullopt;
}

// Hands over the theme name, which may be empty, together with the symbol's own name and outline;
// a missing outline is passed as empty text.
std::string symbol_icon_name(Symbol s) {
    return pa::symbolic_icon_name(themed_symbol_name(s), zox_spec::image_name(s),
                                  zox_spec::outline_svg(s).value_or(""));
}

// Falls back to the name as given when it resolves to no SVG or the file yields no text, so the
// caller still has a name to use.
std::string vector_icon_name(std::string_view name) {
    std::optional<std::filesystem::path> svg = zox_spec::resource::resolve_vector_svg(name);
    if (!svg)
        return std::string(name);
    std::ifstream in(*svg, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives empty text, just like an empty file.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty())
        return std::string(name);
    // Our own icon name: the resource name with anything but letters, digits and "_" as "_".
    std::string own = "zox_vector_";
    // For example "arrow-left.2" becomes "zox_vector_arrow_left_2". The cast matters because
    // isalnum is undefined for negative char values.
    for (char c : name)
        own += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return pa::symbolic_icon_name("", own, text);
}

namespace {

std::optional<NativeImage> load(const std::filesystem::path &path, int pixel_size) {
    // Vector files are rasterised at the wanted size, others load at their own. The comparison is
    // exact, so ".SVG" counts as not vector.
    bool vector = path.extension() == ".svg";
    auto b = pg::load_file(path, vector ? std::optional(std::pair{pixel_size, pixel_size}) : std::nullopt);
    if (!b)
        return std::nullopt;
    return NativeImage{std::move(*b), false};
}

} // namespace

// Bytes and held bitmaps come at their own size and ignore pixel_size. A name is tried as a
// symbol, then as a vector resource, then as an image file, so a symbol hides a resource of the
// same name.
std::optional<NativeImage> image_for(const zox_spec::ImageSource &source, int pixel_size) {
    using S = zox_spec::ImageSource;
    pixel_size = std::clamp(pixel_size, 1, 4096);
    if (const auto *bytes = std::get_if<S::Bytes>(&source.value())) {
        if (!bytes->bytes)
            return std::nullopt;
        auto b = pg::decode(*bytes->bytes);
        return b ? std::optional(NativeImage{std::move(*b), false}) : std::nullopt;
    }
    if (const auto *d = std::get_if<S::Decoded>(&source.value())) {
        BitmapRef b = find_bitmap(d->id);
        return b ? std::optional(NativeImage{std::move(b), false}) : std::nullopt;
    }
    // The two other kinds returned above; std::get would throw if the source held anything but a
    // name here.
    const std::string &name = std::get<S::Named>(source.value()).name;
    if (auto s = symbol_image(name, pixel_size))
        return s;
    // An SVG that resolves but fails to load does not end the search; the image file is still
    // tried.
    if (auto svg = zox_spec::resource::resolve_vector_svg(name))
        if (auto img = load(*svg, pixel_size))
            return img;
    if (auto file = zox_spec::resource::resolve_image_file(name))
        return load(*file, pixel_size);
    return std::nullopt;
}

NativeImage image_rendered(const NativeImage &image, bool template_image) {
    if (image.template_image == template_image)
        return image;
    // Just the flag differs; the bitmap reference is taken over, with no pixels drawn again.
    return NativeImage{image.bitmap, template_image};
}

// Centres the image in the box with its proportions kept. A 200 x 100 image in a 100 x 100 box has
// factors 0.5 and 1: fitting takes 0.5 and gives 100 x 50 at 0, 25, while filling takes 1 and
// gives 200 x 100 at -50, 0, reaching past the box on both sides.
pg::Rect fit_rect(double iw, double ih, double bw, double bh, bool fill) {
    // Written as a negation so that NaN is caught along with zero and negative sizes; the result
    // is then the box itself.
    if (!(iw > 0 && ih > 0 && bw > 0 && bh > 0))
        return {0, 0, bw, bh};
    double fw = bw / iw, fh = bh / ih;
    double f = fill ? std::max(fw, fh) : std::min(fw, fh);
    double w = iw * f, h = ih * f;
    return {(bw - w) / 2, (bh - h) / 2, w, h};
}

// What an image node shows; the image is made again when the size it needs changes.
struct ImageViewState {
    std::optional<zox_spec::ImageSource> source;
    // Matters for template images alone; without one they take the system label colour.
    std::optional<zox_spec::Ink> tint;
    // May be empty although made_for is set: the attempt failed, and for encoded bytes it is not
    // repeated at the next paint.
    std::optional<NativeImage> image;
    int made_for = 0; // the pixel size the image was made at; 0: not made
};

namespace {

SideTable<std::shared_ptr<ImageViewState>> &image_states() {
    return drawing_slots().image_views;
}

// Names can resolve to icons or vectors that are rasterised per size; bytes and held bitmaps give
// the same pixels whatever size is asked for.
bool size_matters(const zox_spec::ImageSource &s) {
    return std::holds_alternative<zox_spec::ImageSource::Named>(s.value());
}

void paint_image(ImageViewState &st, cairo_t *cr, double width, double height) {
    if (!st.source)
        return;
    // The longer side rounded up, so a 20.2 x 16 canvas asks for 21 pixels.
    int need = int(std::ceil(std::max(width, height)));
    // A held bitmap is looked up at each paint: a newer one under the id shows at once.
    bool held = std::holds_alternative<zox_spec::ImageSource::Decoded>(st.source->value());
    // Encoded bytes are thus decoded once per source, a named image again when the needed size
    // changes, and a held bitmap is fetched at each paint.
    if (held || st.made_for == 0 || (size_matters(*st.source) && need != st.made_for)) {
        st.image = image_for(*st.source, need);
        // At least 1, because 0 would mark the image as not made.
        st.made_for = std::max(need, 1);
    }
    if (!st.image || !st.image->bitmap)
        return;
    const pg::Bitmap &b = *st.image->bitmap;
    // Pixels divided by the bitmap's scale: 64 pixels at scale 2 count as 32.
    double iw = b.width() / b.info().scale, ih = b.height() / b.info().scale;
    pg::Rect dest = fit_rect(iw, ih, width, height, false);
    pg::Context c(cr);
    if (st.image->template_image) {
        zox_geometry::Color t =
            st.tint ? st.tint->resolved() : zox_spec::Ink::system(zox_spec::SystemColor::Label).resolved();
        c.draw_template(b, dest, {t.r, t.g, t.b, t.a});
    } else {
        c.draw_image(b, {0, 0, double(b.width()), double(b.height())}, dest, 1);
    }
}

} // namespace

pa::Widget *make_image_view(const zox_spec::ImageProps &props) {
    pa::Widget *view = pa::canvas_new();
    auto st = std::make_shared<ImageViewState>();
    st->source = props.source;
    st->tint = props.tint;
    image_states().insert(key_of(view_of(view)), st);
    // The painter shares ownership of the state, so updates made through the table reach it, and
    // the state lives as long as the painter does even if the table entry goes first.
    pa::canvas_set_painter(view, [st](cairo_t *cr, double w, double h) { paint_image(*st, cr, w, h); });
    return view;
}

// No value means the view has no natural size, either because it is unknown here, has no source or
// shows a named image. A size of 0 x 0 means the source should have one but gave no bitmap.
std::optional<zox_geometry::Size> image_view_size(pa::Widget *view) {
    auto st = image_states().get(key_of(view_of(view)));
    if (!st || !*st || !(*st)->source)
        return std::nullopt;
    ImageViewState &s = **st;
    // Named images are drawn at the size they are given; the rest have their own.
    if (size_matters(*s.source))
        return std::nullopt;
    bool held = std::holds_alternative<zox_spec::ImageSource::Decoded>(s.source->value());
    if (held || s.made_for == 0) {
        // The 1 is a placeholder size that these sources ignore. Recording it in made_for lets the
        // next paint reuse decoded bytes instead of decoding them again.
        s.image = image_for(*s.source, 1);
        s.made_for = 1;
    }
    if (!s.image || !s.image->bitmap)
        return zox_geometry::Size{0, 0};
    const pg::Bitmap &b = *s.image->bitmap;
    return zox_geometry::Size{b.width() / b.info().scale, b.height() / b.info().scale};
}

void update_image_view(pa::Widget *view, const zox_spec::ImagePatch &patch) {
    auto st = image_states().get(key_of(view_of(view)));
    if (!st || !*st)
        return;
    ImageViewState &s = **st;
    if (const auto *src = std::get_if<zox_spec::ImagePatch::Source>(&patch.change)) {
        s.source = src->source;
        s.image.reset();
        // Forces the next paint or size query to make the image anew; otherwise a new bytes source
        // would go on showing the old state.
        s.made_for = 0;
    } else if (const auto *t = std::get_if<zox_spec::ImagePatch::Tint>(&patch.change)) {
        // The tint is applied while painting, so the image already made is kept.
        s.tint = t->tint;
    }
    pa::queue_draw(view);
}

} // namespace zox_toolkit_appkit::images
