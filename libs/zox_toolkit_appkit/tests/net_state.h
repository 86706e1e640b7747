#pragma once
// The window-manager state X11 holds for a shown window, read back from the
// X server itself.
#include "platform/appkit/widget.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xatom.h>

#include <string>
#include <vector>

namespace zox_toolkit_appkit::testing {

// The names of the atoms in the window's _NET_WM_STATE.
inline std::vector<std::string> net_state(platform::appkit::Widget *window) {
    std::vector<std::string> out;
    GdkDisplay *display = gdk_display_get_default();
    Display *x = gdk_x11_display_get_xdisplay(display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    XSync(x, False);
    if (XGetWindowProperty(x, gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window))),
                           gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE"), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        for (unsigned long i = 0; i < count; ++i)
            out.push_back(gdk_x11_get_xatom_name_for_display(display, reinterpret_cast<Atom *>(data)[i]));
        XFree(data);
    }
    return out;
}

} // namespace zox_toolkit_appkit::testing
