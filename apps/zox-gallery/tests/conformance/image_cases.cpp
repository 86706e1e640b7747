// Images on the real window: an image from encoded bytes with no frame of its
// own takes its picture's size and shows it.
#include "case_support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/image/image_pieces.h"

#include "zox_core/conformance/conformance.h"

#include <cstdint>
#include <vector>

namespace zox_gallery::cases {

namespace p = zox_pieces;

namespace {

// A 30 × 20 PNG of #d02030.
const std::vector<std::uint8_t> kPicture{
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x1e, 0x00, 0x00, 0x00, 0x14, 0x08, 0x02, 0x00, 0x00, 0x00, 0x15,
    0xc9, 0x1a, 0x93, 0x00, 0x00, 0x00, 0x1f, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xb8,
    0xa0, 0x60, 0x40, 0x23, 0xc4, 0x30, 0x6a, 0xf4, 0xa8, 0xd1, 0xa3, 0x46, 0x8f, 0x1a, 0x3d,
    0x6a, 0xf4, 0xa8, 0xd1, 0x43, 0xd1, 0x68, 0x00, 0x74, 0xcb, 0xa3, 0x1f, 0x3f, 0xf4, 0xd3,
    0xa4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

Body picture_shows(Drive d) {
    std::optional<zox_geometry::Rect> frame = frame_of("picture");
    GALLERY_CHECK(frame, "the image was not placed");
    GALLERY_CHECK(frame->width == 30 && frame->height == 20, "the image is " + std::to_string(frame->width) +
                                                                 " × " + std::to_string(frame->height) +
                                                                 ", not its picture's 30 × 20");
    GALLERY_STEP(d.sample_pixel("picture", "#d02030", 0.5, 0.5));
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(image_from_bytes_takes_its_size) {
    Case c = with_page(Case{}.proves("zox.image").shot("start"), [] {
        return p::column(p::Image(zox_spec::ImageSource::from(kPicture)).id("picture"));
    });
    return with_body(std::move(c), [](Drive d) { return picture_shows(std::move(d)); });
}

} // namespace zox_gallery::cases
