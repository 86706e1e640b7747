#pragma once
// Sharing without a system share sheet: a popover at the anchor listing a Copy
// entry and the application's own share actions for the items. The desktop
// portal offers no share services, so these are all there is.
#include "platform/appkit/widget.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

// What is shared: a URL (web or file), a text, or both; empty parts are absent.
struct ShareItems {
    std::string url;
    std::string text;
};

struct ShareEntry {
    std::string title;
    std::uint64_t action = 0; // handed back when picked
    std::string icon_name;    // a theme icon before the title; empty for none
};

// How the last popover ended; Shown while it is up.
enum class ShareAnswer { Shown, Copied, Picked, Cancelled };

struct ShareRecord {
    ShareItems items;
    std::vector<ShareEntry> actions;
    ShareAnswer answer = ShareAnswer::Shown;
    std::uint64_t picked = 0; // the action picked, when the answer is Picked
};

// The rectangle the popover points at, in the anchor's coordinates.
struct ShareRect {
    int x = 0, y = 0, width = 1, height = 1;
};

// Whether there is anything to share: the URL, when given, must parse as an
// absolute URI, and at least one of the two must be given.
bool share_items_valid(const ShareItems &items);

// Shows the popover below the rectangle: the Copy entry titled `copy_title`,
// then the actions in order. A picked action calls `picked` once the popover
// is down; Escape or a click outside answers cancelled. A popover still up is
// closed (cancelled) first. False, showing nothing, when the anchor is in no
// window or the items are not valid.
bool share_popup(Widget *anchor, ShareRect rect, ShareItems items, std::vector<ShareEntry> actions,
                 const std::string &copy_title, std::function<void(std::uint64_t)> picked);

// Puts the items on the clipboard in the forms other programs take: the text
// (else the URL) as text, a URL as a URI list, files as a file list, and an
// image file as an image too.
void share_copy(const ShareItems &items);

// The share popover up now, or null; its entry buttons, Copy first.
Widget *share_popover_open();
std::vector<Widget *> share_popover_buttons();
// The last request shown and how it ended.
std::optional<ShareRecord> last_share();

} // namespace platform::appkit
