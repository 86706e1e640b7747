// Switches, check boxes and disclosure headers on the real window: flipping
// one writes the bound flag and what shows it, and a new flag reaches the GTK
// widget.
#include "case_support.h"

#include "../../controls.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/disclosure/disclosure.h"
#include "zox_pieces/leaves/label.h"

#include "zox_reactive/any_binding.h"
#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

// One flag for the switch and one for the check box, created by the page lambda and shared with
// toggles_follow, which reads and writes them directly.
struct ToggleState {
    std::optional<Signal<bool>> wifi;
    std::optional<Signal<bool>> backup;
};

// First the widgets are flipped and the flags must follow, then the flags are written and the
// widgets must follow. Both flags start as false, which the first step confirms for the switch.
Body toggles_follow(std::shared_ptr<ToggleState> s, Drive d) {
    GALLERY_STEP(d.assert_on("wifi", false));
    GALLERY_STEP(d.toggle("wifi", true));
    GALLERY_STEP(d.assert_on("wifi", true));
    GALLERY_STEP(d.assert_text("wifi-state", "Wi-Fi on"));
    // Read from the signal, because a widget can look switched on without having written its flag.
    GALLERY_CHECK(s->wifi->get_untracked(), "switching on left the flag off");
    GALLERY_STEP(d.toggle("backup", true));
    GALLERY_STEP(d.assert_on("backup", true));
    // Both flags are cleared before either widget is checked. Both were on by now, so an unchecked
    // widget shows that the write arrived.
    s->wifi->set(false);
    s->backup->set(false);
    GALLERY_STEP(d.assert_native("wifi", native_checked(false)));
    GALLERY_STEP(d.assert_native("backup", native_checked(false)));
    GALLERY_STEP(d.assert_text("wifi-state", "Wi-Fi off"));
    co_return DriveResult{};
}

// Holds the flag that the header and the state label share; it is empty until the page lambda has
// run.
struct DisclosureState {
    std::optional<Signal<bool>> open;
};

// The flag goes true, false, true: two clicks, then a direct write. Closing by the second click
// matters for the last part, since setting true on an open header would show nothing.
Body disclosure_follows(std::shared_ptr<DisclosureState> s, Drive d) {
    GALLERY_STEP(d.tap("details"));
    // The signal is checked first, then the label and the native header that depend on it.
    GALLERY_CHECK(s->open->get_untracked(), "a click on the closed header left it closed");
    GALLERY_STEP(d.assert_text("details-state", "open"));
    GALLERY_STEP(d.assert_native("details", native_checked(true)));
    GALLERY_STEP(d.shot("open"));
    GALLERY_STEP(d.tap("details"));
    GALLERY_CHECK(!s->open->get_untracked(), "a second click left the header open");
    GALLERY_STEP(d.assert_native("details", native_checked(false)));
    s->open->set(true);
    GALLERY_STEP(d.assert_native("details", native_checked(true)));
    GALLERY_STEP(d.assert_text("details-state", "open"));
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(switch_and_check_box_follow_their_flags) {
    auto s = std::make_shared<ToggleState>();
    Case c = with_page(Case{}.proves("zox.toggle").shot("start"), [s] {
        // New signals are made whenever the page is built, so both widgets start off; the copies
        // below are what the closures keep.
        s->wifi = Signal<bool>(false);
        s->backup = Signal<bool>(false);
        Signal<bool> wifi = *s->wifi, backup = *s->backup;
        return p::column(zox_core::PieceFn([wifi](zox_core::BuildCx cx) {
                             return with_id(Switch(wifi).build(cx), "wifi");
                         }),
                         p::label([wifi] { return wifi.get() ? "Wi-Fi on" : "Wi-Fi off"; }).id("wifi-state"),
                         zox_core::PieceFn([backup](zox_core::BuildCx cx) {
                             // The same Switch control in its check box form, so both forms are
                             // tested against the same kind of flag.
                             return with_id(Switch(backup).check_box().build(cx), "backup");
                         }))
            .spacing(12);
    });
    return with_body(std::move(c), [s](Drive d) { return toggles_follow(s, std::move(d)); });
}

ZOX_TEST(disclosure_header_follows_its_flag) {
    auto s = std::make_shared<DisclosureState>();
    // Besides what it proves, this case requires the DisclosureGroup capability, which the switch
    // case above does not.
    Case c = with_page(Case{}.proves("zox.piece.disclosure").require(zox_spec::Cap::DisclosureGroup), [s] {
        s->open = Signal<bool>(false);
        Signal<bool> open = *s->open;
        return p::column(zox_core::PieceFn([open](zox_core::BuildCx cx) {
                             // Only the header is built, with no content to fold away, so the
                             // label below is what shows the flag on the page.
                             return with_id(p::disclosure::native_header(
                                                cx, "Details", zox_reactive::AnyBinding<bool>(open), true),
                                            "details");
                         }),
                         p::label([open] { return open.get() ? "open" : "closed"; }).id("details-state"))
            .spacing(12);
    });
    return with_body(std::move(c), [s](Drive d) { return disclosure_follows(s, std::move(d)); });
}

} // namespace zox_gallery::cases
