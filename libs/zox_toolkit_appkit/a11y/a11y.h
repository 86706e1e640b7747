#pragma once
// Accessibility of native views: GTK's accessible properties and states, and
// our own record of what GTK 4.8 cannot hold (the identifier, the role once a
// widget is live, announcements).
#include "platform/appkit/widget.h"
#include "zox_spec/a11y/a11y_props.h"
#include "zox_spec/toolkit/view_state.h"

#include <string>
#include <vector>

namespace zox_toolkit_appkit::a11y {

void set_a11y(platform::appkit::Widget *view, const zox_spec::A11yProps &props);

// The role, label, value and identifier of a view as assistive technologies get them.
void read_into(platform::appkit::Widget *view, zox_spec::NativeSnapshot &snapshot);

// The subtree of a view, one line per view: its class, node kind, frame,
// role, label and text (never a secure field's), for diagnostics.
std::string describe_tree(platform::appkit::Widget *view);
// Logs the description at info level under the target "zox_toolkit_appkit".
void dump_tree(platform::appkit::Widget *view);

struct Announcement {
    std::string text;
    int priority = 50; // 90 urgent, 50 polite
    friend bool operator==(const Announcement &, const Announcement &) = default;
};
// GTK 4.8 cannot announce (gtk_accessible_announce came with 4.14): each
// announcement is kept here, the latest last, and not spoken.
void announce(std::string_view text, bool urgent);
std::vector<Announcement> announcements();

} // namespace zox_toolkit_appkit::a11y
