#pragma once
// Small records of native input. The GTK controllers fill them; the backend's
// routing decisions read nothing else, so they run without a display.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::appkit {

// The address of a widget (or none, 0) as the backend's tables name it.
using ViewKey = std::uintptr_t;

// One key press or release as the window and the focused view see it.
struct KeyRecord {
    // The hardware key code: only a claim's identity, never a key's name.
    std::uint16_t code = 0;
    // "Enter", "ArrowLeft", "F5", ... from the key value; empty for other keys.
    std::string_view named;
    // What the key value types, Shift applied and every other modifier ignored.
    std::string chars;
    // A dead key or the compose key: it types nothing itself, but starts a
    // composition, so it belongs to the input method like typed text.
    bool composes = false;
    // Shift 1, Command 2, Option 4, Control 8.
    std::uint8_t modifiers = 0;
    // A press of a key code already held (GDK has no repeat flag).
    bool repeat = false;
    // The window's focus widget now (0: nobody), and whether there is a window at all.
    ViewKey responder = 0;
    bool in_window = false;
};

// A key event's record from its GDK key value, hardware code and modifier
// state; the monitor and the focus widget fill in the rest.
KeyRecord key_record(unsigned keyval, unsigned keycode, unsigned gdk_state);

// Key value and modifier state of a GDK key event, decoded.
std::string_view key_name_of(unsigned keyval);
std::string key_chars_of(unsigned keyval);
std::uint8_t modifiers_of(unsigned gdk_state);

} // namespace platform::appkit
