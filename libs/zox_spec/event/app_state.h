#pragma once
// Application and window states that events report and ambient values hold.
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace zox_spec {

enum class Lifecycle : std::uint8_t {
    WillLaunch = 0,
    DidLaunch = 1,
    DidBecomeActive = 2,
    WillResignActive = 3,
    WillEnterForeground = 4,
    DidEnterBackground = 5,
    DidReceiveMemoryWarning = 6,
    WillTerminate = 7,
    DidExit = 8,
};

enum class WindowState : std::uint8_t { Normal = 0, Minimized = 1, Maximized = 2, Fullscreen = 3 };

enum class EditOp : std::uint8_t { Cut = 0, Copy = 1, Paste = 2, SelectAll = 3 };

enum class WidthClass : std::uint8_t { Compact = 0, Medium = 1, Expanded = 2, Large = 3, ExtraLarge = 4 };
enum class HeightClass : std::uint8_t { Compact = 0, Medium = 1, Expanded = 2 };

struct SizeClass {
    WidthClass width = WidthClass::Compact;
    HeightClass height = HeightClass::Compact;

    friend bool operator==(const SizeClass &, const SizeClass &) = default;
};

// A fold of the window's display: where it starts and how wide it is, in
// points, and the window width they were measured in.
struct Fold {
    double start = 0.0;
    double width = 0.0;
    double window_width = 0.0;
    bool side_by_side = false; // the fold splits the window into a left and a right part

    friend bool operator==(const Fold &, const Fold &) = default;
};

// The variant names: "WillLaunch", "Normal", "Compact", ...
std::string_view lifecycle_name(Lifecycle phase);
std::string_view window_state_name(WindowState state);
std::string_view width_class_name(WidthClass width);
std::string_view height_class_name(HeightClass height);

std::ostream &operator<<(std::ostream &out, Lifecycle phase);
std::ostream &operator<<(std::ostream &out, WindowState state);
std::ostream &operator<<(std::ostream &out, WidthClass width);
std::ostream &operator<<(std::ostream &out, HeightClass height);
// "SizeClass { width: Medium, height: Compact }".
std::ostream &operator<<(std::ostream &out, const SizeClass &size);

} // namespace zox_spec
