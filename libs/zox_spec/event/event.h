#pragma once
// A native event as the backend delivers it to a node (or, with the
// application id, to no particular node). Plain values: copied for each handler
// and compared field by field, so a NaN payload is unequal even to its copy.
#include "zox_spec/dialog/present_result.h"
#include "zox_spec/event/app_state.h"
#include "zox_spec/event/bitmap_info.h"
#include "zox_spec/event/gesture.h"
#include "zox_spec/event/touch.h"
#include "zox_spec/keys/key_event.h"
#include "zox_spec/symbol/export_error.h"
#include "zox_spec/symbol/image_error.h"
#include "zox_spec/toolbar/toolbar_item.h"

#include "zox_geometry/space/point.h"
#include "zox_geometry/space/size.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zox_spec {

// Every variant; the numbered ones carry their declaration position.
enum class EventKind : std::uint8_t {
    Tap,
    Input,
    Submit,
    Toggle,
    ValueChanging,
    ValueCommitted,
    Select,
    Activate,
    UndoRedo,
    Edit,
    Selection,
    Focus,
    TapAt,
    LongPress,
    DoubleTap,
    Press,
    Touches,
    Fling,
    Pointer,
    MenuRequest,
    Drag,
    Pinch,
    Rotate,
    Pan,
    Hover,
    Scrolled,
    ScrollPhase,
    Zoomed,
    ListNotify,
    Resized,
    Back,
    Key,
    WindowResized,
    Presented,
    ImageDecoded,
    ImageEncoded,
    BitmapRendered,
    PdfRendered,
    Custom,
    MenuAction,
    Toolbar,
    SearchChanged,
    SearchSubmitted,
    Lifecycle,
    WindowClosing,
    WindowKey,
    WindowState,
    NavDrop,
    NavMove,
    PopoverDismissed,
    Expand,
    TreeSelection,
    Link,
    TextSelected,
    Route,
    CoverClosed,
    Viewport,
};

class Event {
public:
    using Point = zox_geometry::Point;
    using Size = zox_geometry::Size;

#define ZOX_EVENT_EQ(T) friend bool operator==(const T &, const T &) = default
    struct Tap {
        ZOX_EVENT_EQ(Tap);
    };
    struct Input {
        std::string text;
        ZOX_EVENT_EQ(Input);
    };
    struct Submit {
        ZOX_EVENT_EQ(Submit);
    };
    struct Toggle {
        bool on = false;
        ZOX_EVENT_EQ(Toggle);
    };
    struct ValueChanging {
        double value = 0;
        ZOX_EVENT_EQ(ValueChanging);
    };
    struct ValueCommitted {
        double value = 0;
        ZOX_EVENT_EQ(ValueCommitted);
    };
    struct Select {
        std::int64_t index = -1;
        ZOX_EVENT_EQ(Select);
    }; // negative: no selection
    struct Activate {
        std::uint64_t index = 0;
        ZOX_EVENT_EQ(Activate);
    };
    struct UndoRedo {
        bool redo = false;
        ZOX_EVENT_EQ(UndoRedo);
    };
    struct Edit {
        EditOp op = EditOp::Cut;
        ZOX_EVENT_EQ(Edit);
    };
    struct Selection {
        std::vector<std::int64_t> rows;
        ZOX_EVENT_EQ(Selection);
    };
    struct Focus {
        bool gained = false;
        ZOX_EVENT_EQ(Focus);
    };
    struct TapAt {
        Point at;
        ZOX_EVENT_EQ(TapAt);
    };
    struct LongPress {
        Point at;
        ZOX_EVENT_EQ(LongPress);
    };
    struct DoubleTap {
        Point at;
        ZOX_EVENT_EQ(DoubleTap);
    };
    struct Press {
        Point at;
        bool down = false;
        ZOX_EVENT_EQ(Press);
    };
    struct Touches {
        std::vector<Touch> touches;
        ZOX_EVENT_EQ(Touches);
    };
    struct Fling {
        Point velocity;
        GestureKind gesture = GestureKind::Drag;
        ZOX_EVENT_EQ(Fling);
    };
    struct Pointer {
        PointerKind kind = PointerKind::Mouse;
        ZOX_EVENT_EQ(Pointer);
    };
    struct MenuRequest {
        Point at;
        Point anchor;
        ZOX_EVENT_EQ(MenuRequest);
    };
    struct Drag {
        Point position;
        Point translation;
        GesturePhase phase = GesturePhase::Began;
        ZOX_EVENT_EQ(Drag);
    };
    struct Pinch {
        double scale = 1;
        Point centre;
        GesturePhase phase = GesturePhase::Began;
        ZOX_EVENT_EQ(Pinch);
    };
    struct Rotate {
        double angle = 0;
        Point centre;
        GesturePhase phase = GesturePhase::Began;
        ZOX_EVENT_EQ(Rotate);
    };
    struct Pan {
        Point delta;
        Point centre;
        GesturePhase phase = GesturePhase::Began;
        ZOX_EVENT_EQ(Pan);
    };
    struct Hover {
        Point at;
        HoverPhase phase = HoverPhase::Entered;
        ZOX_EVENT_EQ(Hover);
    };
    struct Scrolled {
        Point offset;
        ZOX_EVENT_EQ(Scrolled);
    };
    struct ScrollPhase {
        ::zox_spec::ScrollPhase phase = ::zox_spec::ScrollPhase::Idle;
        ZOX_EVENT_EQ(ScrollPhase);
    };
    struct Zoomed {
        double magnification = 1;
        ZOX_EVENT_EQ(Zoomed);
    };
    struct ListNotify {
        ZOX_EVENT_EQ(ListNotify);
    };
    struct Resized {
        Size size;
        ZOX_EVENT_EQ(Resized);
    };
    struct Back {
        bool from_platform = false;
        ZOX_EVENT_EQ(Back);
    };
    struct Key {
        KeyEvent key;
        ZOX_EVENT_EQ(Key);
    };
    struct WindowResized {
        Size size;
        ZOX_EVENT_EQ(WindowResized);
    };
    struct Presented {
        std::uint64_t request = 0;
        PresentResult result;
        ZOX_EVENT_EQ(Presented);
    };
    struct ImageDecoded {
        std::uint64_t request = 0;
        std::expected<BitmapInfo, ImageError> result;
        ZOX_EVENT_EQ(ImageDecoded);
    };
    struct ImageEncoded {
        std::uint64_t request = 0;
        std::expected<std::vector<std::uint8_t>, ImageError> result;
        ZOX_EVENT_EQ(ImageEncoded);
    };
    struct BitmapRendered {
        std::uint64_t request = 0;
        std::expected<BitmapInfo, ExportError> result;
        ZOX_EVENT_EQ(BitmapRendered);
    };
    struct PdfRendered {
        std::uint64_t request = 0;
        std::expected<std::vector<std::uint8_t>, ExportError> result;
        ZOX_EVENT_EQ(PdfRendered);
    };
    // A named notification of a native control; the name is a fixed text ("colorpicker:value", ...)
    // that outlives every event carrying it.
    struct Custom {
        std::string_view name;
        std::string text;
        double number = 0;
        ZOX_EVENT_EQ(Custom);
    };
    struct MenuAction {
        std::uint64_t action = 0;
        ZOX_EVENT_EQ(MenuAction);
    };
    struct Toolbar {
        ToolbarValue value;
        std::uint64_t action = 0;
        ZOX_EVENT_EQ(Toolbar);
    };
    struct SearchChanged {
        std::string text;
        ZOX_EVENT_EQ(SearchChanged);
    };
    struct SearchSubmitted {
        std::string text;
        ZOX_EVENT_EQ(SearchSubmitted);
    };
    struct Lifecycle {
        ::zox_spec::Lifecycle phase = ::zox_spec::Lifecycle::WillLaunch;
        ZOX_EVENT_EQ(Lifecycle);
    };
    struct WindowClosing {
        ZOX_EVENT_EQ(WindowClosing);
    };
    struct WindowKey {
        bool became_key = false;
        ZOX_EVENT_EQ(WindowKey);
    };
    struct WindowState {
        ::zox_spec::WindowState state = ::zox_spec::WindowState::Normal;
        ZOX_EVENT_EQ(WindowState);
    };
    struct NavDrop {
        std::uint64_t dragged = 0;
        std::uint64_t target = 0;
        ZOX_EVENT_EQ(NavDrop);
    };
    struct NavMove {
        std::optional<std::uint64_t> following;
        std::uint64_t dragged = 0;
        std::uint64_t section_first = 0;
        ZOX_EVENT_EQ(NavMove);
    };
    struct PopoverDismissed {
        ZOX_EVENT_EQ(PopoverDismissed);
    };
    struct Expand {
        std::uint64_t row = 0;
        bool expanded = false;
        ZOX_EVENT_EQ(Expand);
    };
    struct TreeSelection {
        std::vector<std::uint64_t> rows;
        ZOX_EVENT_EQ(TreeSelection);
    };
    struct Link {
        std::string url;
        ZOX_EVENT_EQ(Link);
    };
    struct TextSelected {
        std::size_t start = 0;
        std::size_t end = 0;
        ZOX_EVENT_EQ(TextSelected);
    }; // byte offsets
    struct Route {
        std::string route;
        ZOX_EVENT_EQ(Route);
    };
    struct CoverClosed {
        ZOX_EVENT_EQ(CoverClosed);
    };
    struct Viewport {
        std::uint64_t first = 0;
        std::uint64_t end = 0; // one past the last data row shown
        std::optional<double> remaining;
        ZOX_EVENT_EQ(Viewport);
    };
#undef ZOX_EVENT_EQ

    // In EventKind order.
    using Variant =
        std::variant<Tap, Input, Submit, Toggle, ValueChanging, ValueCommitted, Select, Activate, UndoRedo,
                     Edit, Selection, Focus, TapAt, LongPress, DoubleTap, Press, Touches, Fling, Pointer,
                     MenuRequest, Drag, Pinch, Rotate, Pan, Hover, Scrolled, ScrollPhase, Zoomed, ListNotify,
                     Resized, Back, Key, WindowResized, Presented, ImageDecoded, ImageEncoded, BitmapRendered,
                     PdfRendered, Custom, MenuAction, Toolbar, SearchChanged, SearchSubmitted, Lifecycle,
                     WindowClosing, WindowKey, WindowState, NavDrop, NavMove, PopoverDismissed, Expand,
                     TreeSelection, Link, TextSelected, Route, CoverClosed, Viewport>;

    template <class T>
    requires std::is_constructible_v<Variant, T &&> Event(T &&payload) : value_(std::forward<T>(payload)) {}

    EventKind kind() const {
        return static_cast<EventKind>(value_.index());
    }
    // The variant's declaration position where it is fixed (Tap 0, TapAt 12, Key 35, ...).
    std::optional<std::uint8_t> position() const {
        return position_of(kind());
    }
    static std::optional<std::uint8_t> position_of(EventKind kind);

    template <class T> const T *get_if() const {
        return std::get_if<T>(&value_);
    }
    template <class T> bool is() const {
        return std::holds_alternative<T>(value_);
    }
    const Variant &value() const {
        return value_;
    }

    friend bool operator==(const Event &, const Event &) = default;

private:
    Variant value_;
};

} // namespace zox_spec
