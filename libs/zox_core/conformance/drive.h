/*
 * Defines the vocabulary between a case body and a backend. Each operation is a small struct that
 * owns its data, and DriveOp wraps one of them in a variant, so DriveBackend needs a single
 * virtual method and finds out what to do from the type held. Drive is the typed front: it fills
 * the struct and forwards it through send to the backend it shares. Expectations travel as structs
 * of optionals, which lets a case state just the properties it cares about.
 */
#pragma once
// What a case body does to the application: every Drive method builds one
// operation and hands it to the backend, whose future carries it out.
#include "zox_core/conformance/case.h"

#include "zox_geometry/color/color.h"
#include "zox_spec/event/gesture.h"
#include "zox_spec/event/touch.h"
#include "zox_spec/keys/key_event.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_core::conformance {

using DrivePoint = std::array<double, 2>;

// Absent members are not compared.
struct ExpectedNative {
    std::optional<std::string> text;
    std::optional<double> number;
    // There are three states: absent asks nothing, true demands checked, and an engaged false
    // demands unchecked. Test for presence before reading the value.
    std::optional<bool> checked;
    std::optional<bool> enabled;
    std::optional<bool> visible;
};
// Members can be given in any combination; assert_size, for instance, sets the width and height
// alone.
struct ExpectedFrame {
    std::optional<double> width, height, x, y;
    std::optional<std::string> relative_to;
    // Absent when the case names no margin, as with assert_size, so a backend has to handle the
    // missing value.
    std::optional<double> tolerance;
};
// Expected properties of an element as displayed, filled by the case and forwarded as they are by
// assert_displayed.
struct ExpectedDisplay {
    std::optional<double> opacity;
    std::optional<std::array<double, 2>> translation;
    std::optional<double> width, height;
    // A typed colour, unlike the textual one in SamplePixel.
    std::optional<zox_geometry::Color> background;
    std::optional<double> tolerance;
};

// One request to the backend. The nested structs hold strings and vectors, not views, so a request
// can outlive the call that made it. Many have the same shape, such as Tap, Focus and Submit; the
// type alone says which action is meant.
struct DriveOp {
    struct Tap {
        std::string id;
    };
    struct Input {
        // Drive fills these structs by position. Since both members are strings, reordering them
        // here would compile and silently exchange the id and the text.
        std::string id, text;
    };
    struct Toggle {
        std::string id;
        bool on;
    };
    struct SetValue {
        std::string id;
        double value;
    };
    struct Select {
        std::string id;
        std::size_t index;
    };
    struct Focus {
        std::string id;
    };
    struct Submit {
        std::string id;
    };
    struct Navigate {
        std::string route;
    };
    // Carries no data: holding this alternative is the whole message.
    struct WaitIdle {};
    struct Pause {
        double secs;
    };
    struct Shot {
        std::string name;
    };
    struct AssertText {
        std::string id, text;
    };
    struct AssertVisible {
        std::string id;
    };
    struct AssertMissing {
        std::string id;
    };
    struct AssertHidden {
        std::string id;
    };
    struct Hover {
        std::string id;
        // Absent when the body gave no point, which is different from the point {0, 0}.
        std::optional<DrivePoint> at;
    };
    struct HoverLeave {
        std::string id;
    };
    struct Pan {
        std::string id;
        double dx, dy;
    };
    struct Pinch {
        std::string id;
        double scale;
    };
    struct Rotate {
        std::string id;
        double rotation;
    };
    struct Drag {
        std::string id;
        DrivePoint from, to;
    };
    struct TapAt {
        std::string id;
        // Index 0 is x and index 1 is y.
        DrivePoint at;
    };
    struct Key {
        std::string key;
        // Absent when the key press is not tied to an id.
        std::optional<std::string> id;
    };
    struct KeyWithPhase {
        // The phase is one of the words of key_phase_text: "down", "repeat" or "up".
        std::string key, phase;
        std::optional<std::string> id;
    };
    struct Press {
        std::string id;
        bool down;
    };
    struct LongPress {
        std::string id;
    };
    struct DoubleTap {
        std::string id;
    };
    struct Touches {
        std::string id;
        std::vector<DrivePoint> points;
        // "began", "moved", "ended" or "cancelled", applying to all the points together.
        // Stationary touches also arrive as "moved".
        std::string phase;
    };
    struct Fling {
        std::string id;
        DrivePoint from, to, velocity;
    };
    struct Pointer {
        // "touch", "mouse" or "stylus", as made by pointer_kind_text.
        std::string kind;
    };
    struct DropText {
        // The phase is "enter", "leave" or "drop", set by drag_enter, drag_leave and drop_text
        // respectively.
        std::string id, text, phase;
    };
    struct DropFiles {
        std::string id;
        std::vector<std::string> files;
    };
    struct AssertAnnounced {
        std::string text;
    };
    struct AssertValue {
        std::string id;
        double value;
    };
    struct AssertOn {
        std::string id;
        bool on;
    };
    struct AssertFocused {
        std::string id;
        bool focused;
    };
    struct AssertRoute {
        std::string route;
    };
    struct A11yAudit {
        // Absent when the caller names no element to audit.
        std::optional<std::string> id;
    };
    // Sent by assert_native with the caller's own expectations and by assert_enabled with just one
    // member set, so a backend needs no separate operation for the enabled state.
    struct AssertNative {
        std::string id;
        ExpectedNative expected;
    };
    // Serves both assert_frame and assert_size.
    struct AssertFrame {
        std::string id;
        ExpectedFrame expected;
    };
    struct AssertDisplayed {
        std::string id;
        ExpectedDisplay expected;
    };
    struct SamplePixel {
        std::string id, color;
        double x, y;
    };
    struct AssertOpenedUrl {
        std::string url;
    };
    struct Activate {
        std::string id;
        std::size_t index;
    };
    struct Reorder {
        std::string id;
        // Both positions are forwarded unchanged, without a range check or an adjustment for the
        // removed row.
        std::size_t from, to;
    };
    struct DeleteRow {
        std::string id;
        std::size_t row;
    };
    struct SwipeRow {
        std::string id;
        std::size_t row;
        bool leading;
        // An index, forwarded unchecked; leading is a separate flag, so the index alone does not
        // identify an action.
        std::size_t action;
    };
    struct ScrollTo {
        // Filled by scroll_to with the caller's edge, and also sent by reveal, which has no edge
        // parameter.
        std::string id, edge;
    };
    struct Expand {
        std::string id, row;
        bool expanded;
    };
    struct NavBack {};
    struct TreeMove {
        std::string id, row;
        // Absence is kept for both the parent and the index, so a backend can tell "not given"
        // from an empty name or position 0.
        std::optional<std::string> parent;
        std::optional<std::size_t> index;
    };
    struct ContextMenu {
        std::string id, item;
    };
    struct Menu {
        std::string id;
    };
    struct ToolbarPress {
        std::string item;
    };
    struct ToolbarToggle {
        std::string item;
        bool on;
    };
    struct DialogsScripted {
        bool scripted;
    };
    struct AssertPresented {
        // Absent when the body passes no title to assert_presented.
        std::optional<std::string> title;
    };
    struct Respond {
        // Absent when the body answers without naming a button; index 0 is a real choice.
        std::optional<std::size_t> button;
    };
    struct RespondText {
        std::string text;
    };

    using Variant =
        std::variant<Tap, Input, Toggle, SetValue, Select, Focus, Submit, Navigate, WaitIdle, Pause, Shot,
                     AssertText, AssertVisible, AssertMissing, AssertHidden, Hover, HoverLeave, Pan, Pinch,
                     Rotate, Drag, TapAt, Key, KeyWithPhase, Press, LongPress, DoubleTap, Touches, Fling,
                     Pointer, DropText, DropFiles, AssertAnnounced, AssertValue, AssertOn, AssertFocused,
                     AssertRoute, A11yAudit, AssertNative, AssertFrame, AssertDisplayed, SamplePixel,
                     AssertOpenedUrl, Activate, Reorder, DeleteRow, SwipeRow, ScrollTo, Expand, NavBack,
                     TreeMove, ContextMenu, Menu, ToolbarPress, ToolbarToggle, DialogsScripted,
                     AssertPresented, Respond, RespondText>;
    // Holds exactly one operation. A new operation struct must also be added to the Variant list,
    // or the constructor below will not accept it.
    Variant value;

    // Not explicit, so Drive can hand an operation struct straight to send. A type the variant
    // cannot be built from is rejected at compile time.
    template <class T>
    requires std::is_constructible_v<Variant, T &&> DriveOp(T &&op) : value(std::forward<T>(op)) {}
    // Gives a pointer into this object when T is the alternative held and null otherwise, so the
    // result can be tested directly in an if. It is valid only while this DriveOp lives and keeps
    // that alternative.
    template <class T> const T *get() const { return std::get_if<T>(&value); }
};

// Carries out drive operations; the work happens while the returned future is polled.
class DriveBackend {
public:
    virtual ~DriveBackend() = default;
    // Takes the operation by value, so an implementation can move it into the future it returns. A
    // failed action is reported as a Fail in that future's result.
    virtual DriveFuture run(DriveOp op) = 0;
};

// These three give the words stored in operations; the views refer to literals and never expire.
std::string_view key_phase_text(zox_spec::KeyPhase phase);
std::string_view pointer_kind_text(zox_spec::PointerKind kind);
std::string_view touch_phase_text(zox_spec::TouchPhase phase);

// A light handle: copies share one backend, and the methods are const because they change nothing
// in the handle itself. A call only obtains a future, so the body has to see each one through to
// its result, both to make the step happen and to learn whether it failed.
class Drive {
public:
    // The backend must not be null, because send calls through it without a check.
    explicit Drive(std::shared_ptr<DriveBackend> backend) : backend_(std::move(backend)) {}
    const std::shared_ptr<DriveBackend> &backend() const { return backend_; }

    DriveFuture tap(std::string_view id) const;
    DriveFuture tap_at(std::string_view id, double x, double y) const;
    DriveFuture double_tap(std::string_view id) const;
    DriveFuture long_press(std::string_view id) const;
    DriveFuture press(std::string_view id, bool down) const;
    // The optional id comes first; pass nullopt to send the key without a target.
    DriveFuture key(std::optional<std::string_view> id, std::string_view key) const;
    DriveFuture key_phase(std::optional<std::string_view> id, std::string_view key,
                          zox_spec::KeyPhase phase) const;
    DriveFuture input(std::string_view id, std::string_view text) const;
    DriveFuture submit(std::string_view id) const;
    DriveFuture drag(std::string_view id, DrivePoint from, DrivePoint to) const;
    DriveFuture fling(std::string_view id, DrivePoint from, DrivePoint to, DrivePoint velocity) const;
    // The drag methods keep no state between calls, so the body itself issues enter, leave and
    // drop in the order it wants to test.
    DriveFuture drag_enter(std::string_view id, std::string_view text) const;
    DriveFuture drag_leave(std::string_view id) const;
    DriveFuture drop_text(std::string_view id, std::string_view text) const;
    DriveFuture drop_files(std::string_view id, const std::vector<std::string> &files) const;
    DriveFuture pan(std::string_view id, double dx, double dy) const;
    DriveFuture pinch(std::string_view id, double scale) const;
    DriveFuture rotate(std::string_view id, double rotation) const;
    DriveFuture hover(std::string_view id, std::optional<DrivePoint> at) const;
    DriveFuture hover_leave(std::string_view id) const;
    DriveFuture pointer(zox_spec::PointerKind kind) const;
    DriveFuture touches(std::string_view id, const std::vector<DrivePoint> &points,
                        zox_spec::TouchPhase phase) const;
    DriveFuture scroll_to(std::string_view id, std::string_view edge) const;
    DriveFuture reveal(std::string_view id) const;
    DriveFuture select(std::string_view id, std::size_t index) const;
    DriveFuture toggle(std::string_view id, bool on) const;
    DriveFuture set_value(std::string_view id, double value) const;
    DriveFuture activate(std::string_view id, std::size_t index) const;
    DriveFuture expand(std::string_view id, std::string_view row, bool expanded) const;
    DriveFuture reorder(std::string_view id, std::size_t from, std::size_t to) const;
    DriveFuture tree_move(std::string_view id, std::string_view row, std::optional<std::string_view> parent,
                          std::optional<std::size_t> index) const;
    DriveFuture delete_row(std::string_view id, std::size_t row) const;
    DriveFuture swipe_row(std::string_view id, std::size_t row, bool leading, std::size_t action) const;
    DriveFuture context_menu(std::string_view id, std::string_view item) const;
    DriveFuture menu(std::string_view id) const;
    DriveFuture toolbar_press(std::string_view item) const;
    DriveFuture toolbar_toggle(std::string_view item, bool on) const;
    DriveFuture navigate(std::string_view route) const;
    DriveFuture nav_back() const;
    DriveFuture focus(std::string_view id) const;
    // Pass nullopt to answer without choosing a button.
    DriveFuture respond(std::optional<std::size_t> button) const;
    DriveFuture respond_text(std::string_view text) const;
    DriveFuture dialogs_scripted(bool scripted) const;
    DriveFuture pause(double secs) const;
    DriveFuture wait_idle() const;
    DriveFuture shot(std::string_view name) const;
    DriveFuture sample_pixel(std::string_view id, std::string_view color, double x, double y) const;
    DriveFuture a11y_audit(std::optional<std::string_view> id) const;
    DriveFuture assert_text(std::string_view id, std::string_view text) const;
    DriveFuture assert_visible(std::string_view id) const;
    DriveFuture assert_missing(std::string_view id) const;
    DriveFuture assert_hidden(std::string_view id) const;
    DriveFuture assert_value(std::string_view id, double value) const;
    DriveFuture assert_on(std::string_view id, bool on) const;
    // A shorthand for assert_native with only the enabled member given.
    DriveFuture assert_enabled(std::string_view id, bool enabled) const;
    DriveFuture assert_native(std::string_view id, ExpectedNative expected) const;
    DriveFuture assert_focused(std::string_view id, bool focused) const;
    DriveFuture assert_route(std::string_view route) const;
    DriveFuture assert_announced(std::string_view text) const;
    DriveFuture assert_opened_url(std::string_view url) const;
    DriveFuture assert_presented(std::optional<std::string_view> title) const;
    DriveFuture assert_frame(std::string_view id, ExpectedFrame expected) const;
    // A shorthand for assert_frame that leaves the position unchecked; use assert_frame to give a
    // tolerance or a reference.
    DriveFuture assert_size(std::string_view id, double width, double height) const;
    DriveFuture assert_displayed(std::string_view id, ExpectedDisplay expected) const;

    // The body's own check; the backend is not involved.
    static DriveResult check(bool condition, std::string_view message);

private:
    // The single route to the backend for all the methods above, so anything that must apply to
    // every operation belongs here.
    DriveFuture send(DriveOp op) const { return backend_->run(std::move(op)); }
    // Shared ownership keeps the backend alive as long as any copy of this handle exists.
    std::shared_ptr<DriveBackend> backend_;
};

// A future that is ready with `result` at its first poll.
DriveFuture ready(DriveResult result);

} // namespace zox_core::conformance
