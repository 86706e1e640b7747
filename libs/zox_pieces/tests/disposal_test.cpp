// Disposing the scope a screen was built in ends everything its pieces started:
// bindings, frame callbacks, the decode task and the hide timer.
#include "support.h"

#include "zox_pieces/async_image/async_image.h"
#include "zox_pieces/canvas/canvas.h"
#include "zox_pieces/context/context.h"
#include "zox_pieces/image/image_pieces.h"
#include "zox_pieces/leaves/label.h"

#include "zox_core/layout/pass_through.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_reactive::Signal;

class Disposal : public TimedPiecesTest {};

TEST_F(Disposal, NothingAScreenStartedOutlivesItsScope) {
    toolkit().set_natural_size("zox.label", {50, 20});
    Signal<double> v(1.0);
    Signal<std::string> text("a");
    using Bytes = AsyncImage::Bytes;
    Signal<Bytes> bytes(
        Bytes{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1})});
    RNode box = BuildCx(root()).layout_only(zox_core::layout::PassThrough::shared(), {}, false);
    RNode label = build(Label(text)
                            .scale([v] { return v.get(); })
                            .padding([v] {
                                return zox_geometry::Insets{v.get(), 0, 0, 0};
                            })
                            .surface(Surface{Corner::fraction_of(0.5), {}, {}, {}, 15})
                            .opacity([v] { return v.get() / 2; })
                            .tooltip(text)
                            .touch_help(text)
                            .frame([v] { return v.get() * 100; }, 40.0),
                        box);
    build(canvas([v](Draw &d, zox_geometry::Rect) {
        d.fill(zox_spec::Shape::rect(0, 0, v.get(), 1), zox_geometry::Color{});
    }));
    build(AsyncImage(bytes));
    layout();
    flush();
    RNode help_target = label;
    while (kind(help_target) != "zox.container" && !children(help_target).empty())
        help_target = children(help_target)[0];
    // The long press lands on the node touch help was installed on: the opacity layer.
    send(help_target, zox_spec::Event::LongPress{{1, 1}});
    std::uint64_t decode = std::stoull(toolkit().calls("decode_image").back().detail);
    EXPECT_GT(owned_nodes(), 0u);
    ASSERT_EQ(toolkit().count("open_popover"), 1u); // the hide timer runs

    scope_.dispose();
    toolkit().clear_calls();
    v.set(2.0);
    text.set("b");
    bytes.set(std::nullopt);
    flush();
    layout();
    platform().advance(5000); // the hide timer would have fired
    flush();
    EXPECT_EQ(
        toolkit().ops({"update", "set_opacity", "set_tooltip", "replay", "open_popover", "decode_image"}),
        std::vector<std::string>{});
    toolkit().send(zox_spec::NodeId::application(),
                   zox_spec::Event::ImageDecoded{decode, zox_spec::BitmapInfo{{4, 4}}});
    EXPECT_EQ(toolkit().count("release_image"), 1u); // nobody waited for the decode any more
}

} // namespace
} // namespace zox_pieces::test
