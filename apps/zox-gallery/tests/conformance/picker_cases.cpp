// Pickers on the real window: choosing an item, an arrow key and a new bound
// choice each reach the bound index, what shows it and the GTK drop-down; a
// slider keeps its value within its range the same way.
#include "case_support.h"

#include "../../controls.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/leaves/label.h"

#include "zox_reactive/signal.h"

#include <cmath>

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

// The index is what the picker binds to: 0 is "Small", 1 "Medium" and 2 "Large". The body's
// expected texts depend on this order.
const std::vector<std::string> kSizes{"Small", "Medium", "Large"};

// Holds the signals that the page's controls and labels are bound to, so picker_follows can read
// and write the same values from outside. The page lambda has to run first, as it fills them.
struct PickerState {
    std::optional<Signal<std::size_t>> size;
    std::optional<Signal<double>> volume;
};

// The size goes 0, 2, 1, 0 by choice, key and direct write; the volume goes 50, 25, 100, 60. Each
// new value differs from the one before, so a control that failed to move cannot pass by chance.
Body picker_follows(std::shared_ptr<PickerState> s, Drive d) {
    GALLERY_STEP(d.select("size", 2));
    GALLERY_STEP(d.assert_text("size-shown", "Large"));
    GALLERY_STEP(d.assert_native("size", native_text("Large")));
    GALLERY_STEP(d.key("size", "ArrowUp"));
    GALLERY_STEP(d.assert_native("size", native_text("Medium")));
    GALLERY_CHECK(s->size->get_untracked() == 1,
                  "ArrowUp from the third item chose " + std::to_string(s->size->get_untracked()));
    // From here the change runs the other way: the signal is written and the drop-down and label
    // must follow.
    s->size->set(0);
    GALLERY_STEP(d.assert_native("size", native_text("Small")));
    GALLERY_STEP(d.assert_text("size-shown", "Small"));

    GALLERY_STEP(d.set_value("volume", 25));
    GALLERY_STEP(d.assert_native("volume", native_number(25)));
    GALLERY_STEP(d.assert_text("volume-shown", "25"));
    // Past the maximum: held at the maximum.
    GALLERY_STEP(d.set_value("volume", 140));
    // The bound signal itself is read, so clamping only what the slider draws would not pass. The
    // exact comparison works because 100 is the very limit given to Slider and a double holds it
    // exactly.
    GALLERY_CHECK(s->volume->get_untracked() == 100,
                  "a value past the maximum was held as " + std::to_string(s->volume->get_untracked()));
    s->volume->set(60);
    GALLERY_STEP(d.assert_native("volume", native_number(60)));
    GALLERY_STEP(d.assert_text("volume-shown", "60"));
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(picker_and_slider_follow_choice_keys_and_binding) {
    auto s = std::make_shared<PickerState>();
    Case c = with_page(Case{}.proves("zox.picker").proves("zox.slider").shot("start"), [s] {
        s->size = Signal<std::size_t>(0);
        s->volume = Signal<double>(50);
        Signal<std::size_t> size = *s->size;
        Signal<double> volume = *s->volume;
        return p::column(zox_core::PieceFn([size](zox_core::BuildCx cx) {
                             // The control is built here by hand because the id is put on the node
                             // that build returns; the body finds the picker by it.
                             return with_id(Choice(kSizes, size).build(cx), "size");
                         }),
                         p::label([size] { return kSizes.at(size.get()); }).id("size-shown"),
                         p::decorate(zox_core::PieceFn([volume](zox_core::BuildCx cx) {
                             return with_id(Slider(volume, 0, 100).build(cx), "volume");
                         })).width(240),
                         p::label([volume] {
                             // Rounded to a whole number first, since std::to_string on a double
                             // would give "25.000000" and not the "25" the body expects.
                             return std::to_string(int(std::lround(volume.get())));
                         }).id("volume-shown"))
            .spacing(12);
    });
    return with_body(std::move(c), [s](Drive d) { return picker_follows(s, std::move(d)); });
}

} // namespace zox_gallery::cases
