#pragma once
// Drag and drop over GDK: our own drag gesture (GTK's drag source waits for
// its own threshold), starting drags with a content provider, and drop
// targets that take any type and read the drop asynchronously.
#include "platform/appkit/clipboard.h"
#include "platform/appkit/widget.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

struct DragHooks {
    // A press of the primary button began at (x, y) in the widget.
    std::function<void(double x, double y)> pressed;
    // The pointer is at (x, y) with the button still down.
    std::function<void(double x, double y)> dragged;
};
// Our drag gesture on the widget; none takes it off.
void set_drag_gesture(Widget *w, std::optional<DragHooks> hooks);
bool has_drag_gesture(Widget *w);

// Starts a drag of the content from the press of the widget's drag gesture
// at (x, y), showing the widget's current look; false when it cannot start.
bool begin_drag(Widget *w, const std::vector<MimeData> &content, double x, double y);

struct DropInfo {
    double x = 0, y = 0; // in the widget
    std::vector<std::string> mimes;
    bool copy = false;     // the source allows a copy
    bool from_app = false; // the drag began in this process
};

// An open drop: its data is read type by type, then it is finished.
class DropSession {
public:
    virtual ~DropSession() = default;
    // At most limit + 1 bytes; none when the type cannot be read.
    virtual void read(const std::string &mime, std::size_t limit,
                      std::function<void(std::optional<std::vector<std::uint8_t>>)> done) = 0;
    virtual void finish(bool taken) = 0;
};

struct DropHooks {
    // Entering and moving: whether the drag would be taken (as a copy).
    std::function<bool(const DropInfo &)> over;
    std::function<void()> leave;
    // The drop: true takes it on, and the session is finished later.
    std::function<bool(const DropInfo &, std::shared_ptr<DropSession>)> drop;
};
void set_drop_target(Widget *w, std::optional<DropHooks> hooks);
bool has_drop_target(Widget *w);

} // namespace platform::appkit
