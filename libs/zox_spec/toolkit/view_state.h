#pragma once
// Values the toolkit reads from or passes to a native view unchanged.
#include "zox_spec/a11y/role.h"

#include "zox_geometry/color/color.h"
#include "zox_geometry/space/point.h"
#include "zox_geometry/space/rect.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zox_spec {

// What a view shows now, animations in flight included.
struct Displayed {
    std::optional<double> opacity;
    std::optional<zox_geometry::Rect> frame; // window coordinates, top-left origin
    std::optional<zox_geometry::Point> translation;
    std::optional<zox_geometry::Color> background;

    friend bool operator==(const Displayed &, const Displayed &) = default;
};

// What a view shows, for assertions.
struct NativeSnapshot {
    std::optional<std::string> text;
    std::optional<double> number;
    std::optional<bool> checked;
    std::optional<bool> enabled;
    std::optional<bool> visible;
    std::optional<Role> role; // from its accessibility role; none for roles without one here
    std::optional<std::string> label;
    std::optional<std::string> value;
    std::optional<std::string> identifier;

    friend bool operator==(const NativeSnapshot &, const NativeSnapshot &) = default;
};

// The pointer cursor a node asks for: 25 plain kinds in a fixed order, or a
// cursor the platform knows by name.
struct Cursor {
    enum class Kind : std::uint8_t {
        Default = 0, // no special cursor
        Pointer,
        Text,
        VerticalText,
        Crosshair,
        Grab,
        Move,
        Grabbing,
        NotAllowed,
        Wait,
        Progress,
        Help,
        ContextMenu,
        Copy,
        Alias,
        Cell,
        ZoomIn,
        ZoomOut,
        Hidden = 18, // hidden while the pointer is inside the view
        NsResize,
        EwResize,
        NeswResize,
        NwseResize,
        ColResize,
        RowResize = 24,
        Named, // `name` holds the platform's cursor name
    };
    Kind kind = Kind::Default;
    std::string name;

    // The name counts only for a cursor named by the platform.
    friend bool operator==(const Cursor &a, const Cursor &b) {
        return a.kind == b.kind && (a.kind != Kind::Named || a.name == b.name);
    }
};

// How a text node takes input. Content types: 0 none, 1 or 28 name, 2 email,
// 3 URL, 4 telephone, 7 username, 8 password, 9 new password, 10 one-time code;
// the system's autofill and completion use them.
struct TextInputTraits {
    bool secure = false; // a secure field may be a different native view
    bool read_only = false;
    std::uint8_t content_type = 0;

    friend bool operator==(const TextInputTraits &, const TextInputTraits &) = default;
};

} // namespace zox_spec
