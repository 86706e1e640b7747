#pragma once
// How the application's windows are opened: title, size, placement, tabbing and
// the identifiers under which a window's frame and state are remembered.
#include "zox_geometry/space/point.h"
#include "zox_geometry/space/size.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace zox_spec {

struct WindowTabbing {
    enum class Mode : std::uint8_t { Automatic, Named, Preferred, Disallowed };
    Mode mode = Mode::Automatic;
    std::string group; // the group name of Named and Preferred

    static WindowTabbing automatic() { return {}; }
    static WindowTabbing named(std::string group) { return {Mode::Named, std::move(group)}; }
    static WindowTabbing preferred(std::string group) { return {Mode::Preferred, std::move(group)}; }
    static WindowTabbing disallowed() { return {Mode::Disallowed, {}}; }

    friend bool operator==(const WindowTabbing &, const WindowTabbing &) = default;
};

struct WindowPlacement {
    enum class Kind : std::uint8_t { Default, Centered, TopLeft };
    Kind kind = Kind::Default;
    zox_geometry::Point top_left; // screen coordinates, top-left origin

    friend bool operator==(const WindowPlacement &, const WindowPlacement &) = default;
};

// What frames a window: the standard title bar, the content under a
// transparent untitled title bar, or no frame at all.
enum class WindowChrome : std::uint8_t { Standard = 0, FullSizeContent = 1, Frameless = 2 };
// What is drawn behind the content.
enum class WindowBackdrop : std::uint8_t {
    WindowBackground = 0,
    Sidebar = 1,
    Popover = 2,
    None = 3,
    Transparent = 4
};

struct WindowOptions {
    std::string title = "Zox";
    std::optional<std::string> app_name; // process and bundle name instead of the title
    double width = 480.0;                // content size in points
    double height = 640.0;
    std::optional<zox_geometry::Size> min_size;
    std::optional<zox_geometry::Size> max_size;
    WindowPlacement placement;
    WindowTabbing tabbing_preference;
    std::optional<std::string> version_text;
    std::optional<std::string> restore_key; // identifies the window for saved frames and state
    bool hidden = false;
    bool resizable = true;
    // Makes a window unique: opening one whose key is open focuses that one.
    std::optional<std::string> window_key;
    std::uint8_t kind = 0; // 0 a primary window; the preferences window is 1
    // Centred, out of the Window menu, never tabbed; not a primary window.
    bool auxiliary = false;
    bool fit_to_content = false; // the window's height follows its content
    WindowChrome chrome = WindowChrome::Standard;
    bool shadow = true;
    WindowBackdrop backdrop = WindowBackdrop::None;

    // Builders.
    WindowOptions version(std::string_view text) && {
        version_text = std::string(text);
        return std::move(*this);
    }
    WindowOptions key(std::string_view text) && {
        restore_key = std::string(text);
        return std::move(*this);
    }
    WindowOptions tabbing(WindowTabbing tabbing) && {
        tabbing_preference = std::move(tabbing);
        return std::move(*this);
    }

    friend bool operator==(const WindowOptions &, const WindowOptions &) = default;
};

} // namespace zox_spec
