/*
 * Turns GDK's key value, hardware code and modifier state into a KeyRecord that routing can read
 * without a display. key_record calls the three decoders and judges for itself whether the key
 * starts a composition; repeat, responder and in_window keep their defaults for the caller to
 * fill. The decoders depend on nothing but their argument and give an empty or zero result for
 * input they don't know.
 */
#include "platform/appkit/input/records.h"

#include <gdk/gdk.h>

namespace platform::appkit {

KeyRecord key_record(unsigned keyval, unsigned keycode, unsigned state) {
    KeyRecord r;
    r.code = std::uint16_t(keycode);
    r.named = key_name_of(keyval);
    r.chars = key_chars_of(keyval);
    // The range test relies on GDK numbering its dead keys in one run from grave to greek; the
    // compose key lies outside it and is tested alone.
    r.composes =
        (keyval >= GDK_KEY_dead_grave && keyval <= GDK_KEY_dead_greek) || keyval == GDK_KEY_Multi_key;
    r.modifiers = modifiers_of(state);
    return r;
}

std::string_view key_name_of(unsigned keyval) {
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return "Enter";
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
        return "Tab";
    case GDK_KEY_BackSpace:
        return "Backspace";
    case GDK_KEY_Escape:
        return "Escape";
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return "Delete";
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return "Insert";
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return "Home";
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return "End";
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return "PageUp";
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return "PageDown";
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return "ArrowLeft";
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return "ArrowRight";
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return "ArrowDown";
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return "ArrowUp";
    default:
        break;
    }
    static constexpr std::string_view kF[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                              "F7", "F8", "F9", "F10", "F11", "F12"};
    // F1 to F12 are consecutive key values, so the distance from F1 is the index: F5 gives 4,
    // which holds "F5". F13 and above get the empty name.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return kF[keyval - GDK_KEY_F1];
    return {};
}

std::string key_chars_of(unsigned keyval) {
    gunichar c = gdk_keyval_to_unicode(keyval);
    if (c == 0)
        return {};
    char buf[8];
    // g_unichar_to_utf8 writes no terminating null, so the string's length must come from n.
    int n = g_unichar_to_utf8(c, buf);
    return std::string(buf, std::size_t(n));
}

std::uint8_t modifiers_of(unsigned state) {
    std::uint8_t m = 0;
    if (state & GDK_SHIFT_MASK)
        m |= 1;
    if (state & GDK_CONTROL_MASK)
        m |= 2; // Ctrl is the Command key here
    if (state & GDK_ALT_MASK)
        m |= 4;
    if (state & GDK_SUPER_MASK)
        m |= 8; // and Super is Control
    return m;
}

} // namespace platform::appkit
