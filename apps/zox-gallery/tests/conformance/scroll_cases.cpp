// Scroll views on the real window: a scroll moves what GTK draws, writes the
// bound offset and tells the handler when scrolling starts and ends; a new
// bound offset scrolls GTK's view back. Where the backend zooms, the bound
// magnification scales what it draws.
#include "case_support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/leaves/label.h"

#include "zox_reactive/any_binding.h"
#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

constexpr const char *kFirstRow = "#d02040";
constexpr const char *kOtherRows = "#f4f4f4";

struct ScrollState {
    std::optional<Signal<double>> offset;
    std::vector<bool> told;
};

// Polls until the condition holds, for up to two seconds.
template <class F> Body until(Drive d, F condition, std::string what) {
    for (int i = 0; i < 100 && !condition(); ++i)
        GALLERY_STEP(d.pause(0.02));
    co_return Drive::check(condition(), what);
}

Body scrolling_reported(std::shared_ptr<ScrollState> s, Drive d) {
    GALLERY_STEP(d.sample_pixel("scroller", kFirstRow, 0.5, 0.05));
    GALLERY_STEP(d.scroll_to("scroller", "bottom"));
    GALLERY_STEP(until(
        d, [s] { return s->offset->get_untracked() > 100; }, "the offset did not follow the scroll"));
    GALLERY_STEP(until(
        d, [s] { return s->told.size() >= 2; }, "scrolling was not told to start and end"));
    GALLERY_CHECK((s->told == std::vector<bool>{true, false}),
                  "scrolling was told " + std::to_string(s->told.size()) + " times for one scroll");
    GALLERY_STEP(d.sample_pixel("scroller", kOtherRows, 0.5, 0.05));
    GALLERY_STEP(d.shot("bottom"));
    s->offset->set(0);
    GALLERY_STEP(d.wait_idle());
    GALLERY_STEP(d.sample_pixel("scroller", kFirstRow, 0.5, 0.05));
    co_return DriveResult{};
}

zox_core::AnyPiece rows() {
    std::vector<zox_core::AnyPiece> list;
    list.emplace_back(p::column(p::label("First row"))
                          .frame(std::nullopt, p::Reactive<double>(60.0))
                          .grow(p::Dimension::Width)
                          .background(zox_spec::Paint(*zox_geometry::Color::parse(kFirstRow))));
    for (int i = 2; i <= 40; ++i)
        list.emplace_back(p::label("Row " + std::to_string(i)).padding());
    return p::Column(std::move(list))
        .alignment(p::CrossAlign::Start)
        .background(zox_spec::Paint(*zox_geometry::Color::parse(kOtherRows)));
}

} // namespace

ZOX_TEST(scroll_reports_offset_and_scrolling) {
    auto s = std::make_shared<ScrollState>();
    Case c =
        with_page(Case{}.proves("zox.scroll").proves_cap(zox_spec::Cap::ScrollPhases).shot("start"), [s] {
            s->offset = Signal<double>(0);
            s->told.clear();
            return p::Scroll(rows())
                .offset(zox_reactive::AnyBinding<double>(*s->offset))
                .on_scrolling([s](bool on) { s->told.push_back(on); })
                .frame(p::Reactive<double>(320.0), p::Reactive<double>(240.0))
                .id("scroller");
        });
    return with_body(std::move(c), [s](Drive d) { return scrolling_reported(s, std::move(d)); });
}

} // namespace zox_gallery::cases
