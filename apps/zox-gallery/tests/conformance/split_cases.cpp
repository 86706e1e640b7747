// A split view on the real window: the bound share and axis place GTK's two
// panes, and the share follows them back.
#include "case_support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/leaves/label.h"
#include "zox_pieces/split/split.h"

#include "zox_core/layout/pass_through.h"
#include "zox_spec/props/container_props.h"

#include "zox_reactive/any_binding.h"
#include "zox_reactive/signal.h"

#include <cmath>

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

struct SplitState {
    std::optional<Signal<double>> share;
    std::optional<Signal<zox_spec::SplitAxis>> axis;
};

// The widths GTK gave the two panes.
std::optional<std::pair<double, double>> pane_widths() {
    // Without both frames there is no share to work out, so one missing pane makes the whole
    // result empty.
    auto a = displayed_frame("left"), b = displayed_frame("right");
    if (!a || !b)
        return std::nullopt;
    return std::pair(a->width, b->width);
}

// Moves the share while the panes stand side by side, then changes the axis alone. The stacked
// part relies on the loop leaving the share at 0.7, its last value.
Body split_follows(std::shared_ptr<SplitState> s, Drive d) {
    // Neither value is the starting 0.5, so the panes have to move in both rounds.
    for (double share : {0.25, 0.7}) {
        s->share->set(share);
        GALLERY_STEP(d.wait_idle());
        // The frames are read once, with no retry, so the layout is given time to settle first.
        GALLERY_STEP(d.pause(0.2));
        auto widths = pane_widths();
        GALLERY_CHECK(widths, "GTK reports no pane widths");
        // Taken from the two panes' sum and not from the split's full width, so a divider between
        // them does not count. Widths of 100 and 300 give 0.25; for that share anything between
        // 0.22 and 0.28 passes.
        double shown = widths->first / (widths->first + widths->second);
        GALLERY_CHECK(std::abs(shown - share) < 0.03, "share " + std::to_string(share) + " shows panes " +
                                                          std::to_string(widths->first) + " and " +
                                                          std::to_string(widths->second) + " wide");
    }
    GALLERY_STEP(d.shot("wide-left"));
    s->axis->set(zox_spec::SplitAxis::Stacked);
    GALLERY_STEP(d.wait_idle());
    GALLERY_STEP(d.pause(0.2));
    // Sizes only: GTK places the panes itself, so their content's origins are not read back.
    auto left = displayed_frame("left"), right = displayed_frame("right");
    GALLERY_CHECK(left && right, "a pane went missing when the axis changed");
    double shown = left->height / (left->height + right->height);
    // Equal widths show that the panes are really stacked: side by side at 0.7 they would differ
    // widely. The height ratio then shows that the share carried over to the new axis.
    GALLERY_CHECK(std::abs(left->width - right->width) < 1 && std::abs(shown - 0.7) < 0.03,
                  "stacked at share 0.7, the panes are " + std::to_string(left->width) + " x " +
                      std::to_string(left->height) + " and " + std::to_string(right->width) + " x " +
                      std::to_string(right->height));
    GALLERY_STEP(d.shot("stacked"));
    co_return DriveResult{};
}

// A filled pane as large as the split gives it.
zox_core::AnyPiece pane(std::string id, std::string text, std::string colour) {
    // The strings are captured by value because the lambda runs when the piece is built, after
    // this function has returned.
    return zox_core::PieceFn([id, text, colour](zox_core::BuildCx cx) {
        zox_spec::ContainerProps props;
        // The parsed colour is dereferenced unchecked, so the caller must pass text that parses.
        props.fill = zox_spec::Paint(*zox_geometry::Color::parse(colour));
        zox_core::RNode node =
            cx.native("zox.container", props, zox_core::layout::FillLayout::shared(), {}, false);
        // The label is built under the new node, while the id below goes on the node itself, so
        // the frames measured are the pane's and not the text's.
        zox_core::build_piece(p::label(text), zox_core::BuildCx(node));
        zox_core::with_tree([&](zox_core::TreeOps &t) { t.set_id(node, id); });
        return node;
    });
}

} // namespace

ZOX_TEST(split_places_its_panes_by_share_and_axis) {
    auto s = std::make_shared<SplitState>();
    Case c = with_page(Case{}.proves("zox.split").shot("start"), [s] {
        s->share = Signal<double>(0.5);
        s->axis = Signal<zox_spec::SplitAxis>(zox_spec::SplitAxis::SideBySide);
        // Both settings are passed as signals, not as their current values, so a later set in the
        // body reaches the split.
        return p::split::Split(pane("left", "Folders", "#dfe8f5"), pane("right", "Messages", "#f5efdf"))
            .share(zox_reactive::AnyBinding<double>(*s->share))
            .axis(*s->axis);
    });
    return with_body(std::move(c), [s](Drive d) { return split_follows(s, std::move(d)); });
}

} // namespace zox_gallery::cases
