#pragma once
// Input as the user's, through the X server's test extension: keys held and
// released, pointer moves, clicks and drags, with the GTK main loop running
// in between so the program sees them as it would a person's.
#include "platform/appkit/widget.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern "C" {
struct _XDisplay;
}

namespace platform::appkit::testing {

class Synth {
public:
    // Opens a second connection to the test's X server; gives the window the
    // keyboard (no window manager runs to do it).
    explicit Synth(Widget *window);
    ~Synth();
    Synth(const Synth &) = delete;
    Synth &operator=(const Synth &) = delete;

    // An X key symbol name ("Right", "Control_L", "s").
    void key(std::string_view keysym, bool down);
    void tap(std::string_view keysym);
    // A point of a widget in screen terms (popovers are windows of their own).
    std::pair<int, int> screen_point(Widget *w, double x, double y);
    // Moves the pointer to a point of a widget.
    void move_to(Widget *w, double x, double y);
    void button(int number, bool down);
    void click(Widget *w, double x, double y, int number = 1);
    // Runs the main loop for that long (events go on arriving).
    static void pump(int milliseconds);
    // Types through xdotool, which maps characters the keymap lacks.
    void type(std::string_view text, int delay_ms = 20);
    // Runs xdotool with these arguments, the main loop going on meanwhile.
    void xdotool(std::vector<std::string> arguments);

private:
    void flush();
    ::_XDisplay *display_ = nullptr;
    Widget *window_ = nullptr;
};

} // namespace platform::appkit::testing
