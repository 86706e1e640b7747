#pragma once
// One X connection of the benchmark's own, apart from any program it starts:
// it sees top-level windows map, grabs their pixels, hears when a program
// draws into its window (the DAMAGE extension), gives them the keyboard focus
// and types on the XTEST device as a keyboard would.
#include "gray_image.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

using Display = struct _XDisplay;

namespace editor_bench {

using Clock = std::chrono::steady_clock;
// Xlib's Window, without Xlib's headers and their macros.
using XWindow = unsigned long;

// A window's text property (a number for a single 32-bit value), or "".
std::string property_text(Display *display, XWindow window, const char *name);

class XDisplay {
public:
    // The display named by DISPLAY, with its map events selected before any
    // program starts; nothing when it cannot be opened or lacks XTEST or DAMAGE.
    static std::optional<XDisplay> open();
    XDisplay(XDisplay &&other) noexcept;
    XDisplay &operator=(XDisplay &&) = delete;
    ~XDisplay();

    // The first top-level window mapped by the process `pid`, and when.
    struct Mapped {
        XWindow window = 0;
        Clock::time_point at;
    };
    std::optional<Mapped> wait_for_window(pid_t pid, Clock::time_point deadline);

    // The window's pixels (or a part of it) as luminance; nothing while it is
    // not viewable. The size is the window's at the time of the grab.
    std::optional<GrayImage> grab(XWindow window) const;
    std::optional<GrayImage> grab(XWindow window, int x, int y, int width, int height) const;

    // From now on each drawing into `window` (and no longer into the window
    // watched before) is heard by wait_drawn.
    void watch(XWindow window);
    // Waits until `deadline` for the watched window to be drawn into: when
    // the benchmark heard of it, or nothing. Drawing heard before this call
    // counts too; forget_drawn drops it.
    std::optional<Clock::time_point> wait_drawn(Clock::time_point deadline);
    void forget_drawn();

    void focus(XWindow window) const;
    // The window's title (_NET_WM_NAME), or "".
    std::string title(XWindow window) const { return property(window, "_NET_WM_NAME"); }
    // Presses or releases the key of a Latin letter.
    void key(char letter, bool press) const;
    // Presses or releases the key of an X key name ("Control_L", "slash", "Down").
    void key(const char *name, bool press) const;

private:
    XDisplay(Display *display, int damage_event) : display_(display), damage_event_(damage_event) {}
    std::string property(XWindow window, const char *name) const;
    // Takes one queued event; whether it was a drawing into the watched window.
    bool next_event_drawn();

    Display *display_;
    int damage_event_ = 0;
    unsigned long damage_ = 0; // the watched window's Damage, 0 when none
};

} // namespace editor_bench
