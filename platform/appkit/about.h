#pragma once
// The application's about window (GtkAboutDialog): its name and version,
// over the window it was asked from.
#include "platform/appkit/widget.h"

#include <string>

namespace platform::appkit {

struct AboutSpec {
    std::string title; // of the window
    std::string name;
    std::string version; // empty: none shown
};

// Shows the about window over the parent (may be null); while one is open
// for that parent, it is brought forward instead of opening a second.
Widget *about_show(Widget *parent, const AboutSpec &spec);
// Read back for tests.
std::string about_name(Widget *about);
std::string about_version(Widget *about);

} // namespace platform::appkit
