/*
 * Turns the typed calls of a case body into DriveOp values and passes each through Drive::send to
 * the backend, returning the backend's future unchanged. Arguments that arrive as views are copied
 * into owned strings, and enumerations become fixed words, so an operation refers to nothing in
 * the caller. Several methods share one operation and differ only in the fields they fill, such as
 * the three text-drag methods. Only check and ready produce a result without a backend.
 */
#include "zox_core/conformance/drive.h"

namespace zox_core::conformance {

namespace {

// A future with its answer already stored. It ignores the polling context because it never has to
// wait and so never needs to be woken.
class Ready final : public zox_async::Future<DriveResult> {
public:
    explicit Ready(DriveResult result) : result_(std::move(result)) {}
    zox_async::Poll<DriveResult> poll(zox_async::Context &) override {
        // The result is moved out, so only the first poll delivers the original value; a caller
        // must not poll again after it is ready.
        return zox_async::Poll<DriveResult>::ready(std::move(result_));
    }

private:
    DriveResult result_;
};

// Makes an owned copy, because the operation may be kept by a future that is polled after the
// caller's text has gone.
std::string s(std::string_view text) {
    return std::string(text);
}
// Keeps absence distinct from empty text: nullopt stays nullopt, while an engaged empty view
// becomes an engaged empty string.
std::optional<std::string> s(std::optional<std::string_view> text) {
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

} // namespace

// Lets code that must return a DriveFuture answer at once, for example with a failure found before
// any operation is sent.
DriveFuture ready(DriveResult result) {
    return std::make_unique<Ready>(std::move(result));
}

// The words are string literals, so the returned view stays valid for the whole run. A backend
// compares this text, so changing a word here changes what every backend receives.
std::string_view key_phase_text(zox_spec::KeyPhase phase) {
    switch (phase) {
    case zox_spec::KeyPhase::Down:
        return "down";
    case zox_spec::KeyPhase::Repeat:
        return "repeat";
    case zox_spec::KeyPhase::Up:
        return "up";
    }
    // Reached only by a value outside the listed enumerators, which a cast can produce; it is then
    // treated as a plain key press.
    return "down";
}

std::string_view pointer_kind_text(zox_spec::PointerKind kind) {
    switch (kind) {
    case zox_spec::PointerKind::Touch:
        return "touch";
    case zox_spec::PointerKind::Mouse:
        return "mouse";
    case zox_spec::PointerKind::Stylus:
        return "stylus";
    }
    // A value that matches no enumerator is reported as a mouse.
    return "mouse";
}

std::string_view touch_phase_text(zox_spec::TouchPhase phase) {
    switch (phase) {
    case zox_spec::TouchPhase::Began:
        return "began";
    case zox_spec::TouchPhase::Moved:
    // Stationary has no word of its own: a touch that stays in place is sent as "moved", with
    // whatever points the caller gave. A backend therefore cannot tell the two phases apart.
    case zox_spec::TouchPhase::Stationary:
        return "moved";
    case zox_spec::TouchPhase::Ended:
        return "ended";
    case zox_spec::TouchPhase::Cancelled:
        return "cancelled";
    }
    // The fallback for an unlisted value neither starts nor finishes a touch.
    return "moved";
}

using D = DriveOp;

DriveFuture Drive::tap(std::string_view id) const {
    return send(D::Tap{s(id)});
}
DriveFuture Drive::tap_at(std::string_view id, double x, double y) const {
    // The two coordinates become one DrivePoint, x first: tap_at("a", 3, 7) sends at = {3, 7}.
    return send(D::TapAt{s(id), {x, y}});
}
DriveFuture Drive::double_tap(std::string_view id) const {
    return send(D::DoubleTap{s(id)});
}
DriveFuture Drive::long_press(std::string_view id) const {
    return send(D::LongPress{s(id)});
}
DriveFuture Drive::press(std::string_view id, bool down) const {
    return send(D::Press{s(id), down});
}
DriveFuture Drive::key(std::optional<std::string_view> id, std::string_view key) const {
    // The operation stores the key before the id, the reverse of the parameter order here.
    return send(D::Key{s(key), s(id)});
}
DriveFuture Drive::key_phase(std::optional<std::string_view> id, std::string_view key,
                             zox_spec::KeyPhase phase) const {
    // The phase travels as a word, so KeyPhase::Repeat arrives as "repeat". Key and phase are both
    // strings in the operation, and swapping them would still compile.
    return send(D::KeyWithPhase{s(key), s(key_phase_text(phase)), s(id)});
}
DriveFuture Drive::input(std::string_view id, std::string_view text) const {
    return send(D::Input{s(id), s(text)});
}
DriveFuture Drive::submit(std::string_view id) const {
    return send(D::Submit{s(id)});
}
DriveFuture Drive::drag(std::string_view id, DrivePoint from, DrivePoint to) const {
    return send(D::Drag{s(id), from, to});
}
DriveFuture Drive::fling(std::string_view id, DrivePoint from, DrivePoint to, DrivePoint velocity) const {
    // The start, the end and the velocity have the same type, so their order in the initialiser is
    // all that keeps them apart.
    return send(D::Fling{s(id), from, to, velocity});
}
DriveFuture Drive::drag_enter(std::string_view id, std::string_view text) const {
    // Entering, leaving and dropping are one operation told apart by its phase word. Each call
    // sends just its own phase: drop_text does not send an "enter" first, so a body that needs
    // both must call both.
    return send(D::DropText{s(id), s(text), "enter"});
}
DriveFuture Drive::drag_leave(std::string_view id) const {
    return send(D::DropText{s(id), "", "leave"});
}
DriveFuture Drive::drop_text(std::string_view id, std::string_view text) const {
    return send(D::DropText{s(id), s(text), "drop"});
}
DriveFuture Drive::drop_files(std::string_view id, const std::vector<std::string> &files) const {
    // The whole list is copied into the operation, so the caller may change or destroy its own
    // vector afterwards.
    return send(D::DropFiles{s(id), files});
}
DriveFuture Drive::pan(std::string_view id, double dx, double dy) const {
    return send(D::Pan{s(id), dx, dy});
}
DriveFuture Drive::pinch(std::string_view id, double scale) const {
    return send(D::Pinch{s(id), scale});
}
DriveFuture Drive::rotate(std::string_view id, double rotation) const {
    return send(D::Rotate{s(id), rotation});
}
DriveFuture Drive::hover(std::string_view id, std::optional<DrivePoint> at) const {
    return send(D::Hover{s(id), at});
}
DriveFuture Drive::hover_leave(std::string_view id) const {
    return send(D::HoverLeave{s(id)});
}
DriveFuture Drive::pointer(zox_spec::PointerKind kind) const {
    return send(D::Pointer{s(pointer_kind_text(kind))});
}
DriveFuture Drive::touches(std::string_view id, const std::vector<DrivePoint> &points,
                           zox_spec::TouchPhase phase) const {
    // All points share one phase; fingers in different phases need separate calls.
    return send(D::Touches{s(id), points, s(touch_phase_text(phase))});
}
DriveFuture Drive::scroll_to(std::string_view id, std::string_view edge) const {
    return send(D::ScrollTo{s(id), s(edge)});
}
DriveFuture Drive::reveal(std::string_view id) const {
    // Reuses the scrolling operation of scroll_to, but takes no edge from the caller.
    return send(D::ScrollTo{s(id), ""});
}
DriveFuture Drive::select(std::string_view id, std::size_t index) const {
    return send(D::Select{s(id), index});
}
DriveFuture Drive::toggle(std::string_view id, bool on) const {
    return send(D::Toggle{s(id), on});
}
DriveFuture Drive::set_value(std::string_view id, double value) const {
    return send(D::SetValue{s(id), value});
}
DriveFuture Drive::activate(std::string_view id, std::size_t index) const {
    return send(D::Activate{s(id), index});
}
DriveFuture Drive::expand(std::string_view id, std::string_view row, bool expanded) const {
    return send(D::Expand{s(id), s(row), expanded});
}
DriveFuture Drive::reorder(std::string_view id, std::size_t from, std::size_t to) const {
    return send(D::Reorder{s(id), from, to});
}
DriveFuture Drive::tree_move(std::string_view id, std::string_view row,
                             std::optional<std::string_view> parent, std::optional<std::size_t> index) const {
    // The parent and the index are independent: either may be absent, and the absence reaches the
    // backend as nullopt instead of a default such as index 0.
    return send(D::TreeMove{s(id), s(row), s(parent), index});
}
DriveFuture Drive::delete_row(std::string_view id, std::size_t row) const {
    return send(D::DeleteRow{s(id), row});
}
DriveFuture Drive::swipe_row(std::string_view id, std::size_t row, bool leading, std::size_t action) const {
    return send(D::SwipeRow{s(id), row, leading, action});
}
DriveFuture Drive::context_menu(std::string_view id, std::string_view item) const {
    return send(D::ContextMenu{s(id), s(item)});
}
DriveFuture Drive::menu(std::string_view id) const {
    return send(D::Menu{s(id)});
}
DriveFuture Drive::toolbar_press(std::string_view item) const {
    return send(D::ToolbarPress{s(item)});
}
DriveFuture Drive::toolbar_toggle(std::string_view item, bool on) const {
    return send(D::ToolbarToggle{s(item), on});
}
DriveFuture Drive::navigate(std::string_view route) const {
    return send(D::Navigate{s(route)});
}
DriveFuture Drive::nav_back() const {
    return send(D::NavBack{});
}
DriveFuture Drive::focus(std::string_view id) const {
    return send(D::Focus{s(id)});
}
DriveFuture Drive::respond(std::optional<std::size_t> button) const {
    return send(D::Respond{button});
}
DriveFuture Drive::respond_text(std::string_view text) const {
    return send(D::RespondText{s(text)});
}
DriveFuture Drive::dialogs_scripted(bool scripted) const {
    return send(D::DialogsScripted{scripted});
}
DriveFuture Drive::pause(double secs) const {
    return send(D::Pause{secs});
}
DriveFuture Drive::wait_idle() const {
    return send(D::WaitIdle{});
}
DriveFuture Drive::shot(std::string_view name) const {
    return send(D::Shot{s(name)});
}
DriveFuture Drive::sample_pixel(std::string_view id, std::string_view color, double x, double y) const {
    // The colour is forwarded as text and is not parsed here, so a malformed one is not noticed
    // before the backend handles it.
    return send(D::SamplePixel{s(id), s(color), x, y});
}
DriveFuture Drive::a11y_audit(std::optional<std::string_view> id) const {
    return send(D::A11yAudit{s(id)});
}
DriveFuture Drive::assert_text(std::string_view id, std::string_view text) const {
    return send(D::AssertText{s(id), s(text)});
}
DriveFuture Drive::assert_visible(std::string_view id) const {
    return send(D::AssertVisible{s(id)});
}
DriveFuture Drive::assert_missing(std::string_view id) const {
    return send(D::AssertMissing{s(id)});
}
DriveFuture Drive::assert_hidden(std::string_view id) const {
    return send(D::AssertHidden{s(id)});
}
DriveFuture Drive::assert_value(std::string_view id, double value) const {
    return send(D::AssertValue{s(id), value});
}
DriveFuture Drive::assert_on(std::string_view id, bool on) const {
    return send(D::AssertOn{s(id), on});
}
DriveFuture Drive::assert_enabled(std::string_view id, bool enabled) const {
    // Only the enabled member is filled, so text, number, checked and visible stay absent and play
    // no part in the comparison. Passing false still sets the member, and so demands a disabled
    // control.
    ExpectedNative expected;
    expected.enabled = enabled;
    return send(D::AssertNative{s(id), expected});
}
DriveFuture Drive::assert_native(std::string_view id, ExpectedNative expected) const {
    return send(D::AssertNative{s(id), std::move(expected)});
}
DriveFuture Drive::assert_focused(std::string_view id, bool focused) const {
    return send(D::AssertFocused{s(id), focused});
}
DriveFuture Drive::assert_route(std::string_view route) const {
    return send(D::AssertRoute{s(route)});
}
DriveFuture Drive::assert_announced(std::string_view text) const {
    return send(D::AssertAnnounced{s(text)});
}
DriveFuture Drive::assert_opened_url(std::string_view url) const {
    return send(D::AssertOpenedUrl{s(url)});
}
DriveFuture Drive::assert_presented(std::optional<std::string_view> title) const {
    return send(D::AssertPresented{s(title)});
}
DriveFuture Drive::assert_frame(std::string_view id, ExpectedFrame expected) const {
    return send(D::AssertFrame{s(id), std::move(expected)});
}
DriveFuture Drive::assert_size(std::string_view id, double width, double height) const {
    // Position, reference and tolerance stay absent. For example, assert_size("box", 120, 40)
    // sends width 120 and height 40 and says nothing about x or y.
    ExpectedFrame expected;
    expected.width = width;
    expected.height = height;
    return send(D::AssertFrame{s(id), expected});
}
DriveFuture Drive::assert_displayed(std::string_view id, ExpectedDisplay expected) const {
    return send(D::AssertDisplayed{s(id), std::move(expected)});
}

// Returns a plain result, not a future, and does not stop the body: the caller has to pass the
// failure on. With a false condition and "count is 3", the result holds Fail{"count is 3"}; with a
// true one the message is never copied.
DriveResult Drive::check(bool condition, std::string_view message) {
    if (condition)
        return {};
    return std::unexpected(Fail{std::string(message)});
}

} // namespace zox_core::conformance
