#pragma once
// What pointer tracking, held taps and the disabled ledger ask of the views.
// GTK answers in the running program; tests answer with a small model and a
// clock of their own.
#include "platform/appkit/input/records.h"
#include "platform/appkit/input/view_state.h"

#include "zox_geometry/space/point.h"
#include "zox_geometry/space/size.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zox_toolkit_appkit::input {

namespace pa = platform::appkit;

class ViewWorld {
public:
    virtual ~ViewWorld() = default;

    // The view hit at a point of a native, then its ancestors, innermost first.
    virtual std::vector<pa::ViewKey> chain_at(pa::ViewKey native, double x, double y) = 0;
    // A point of a native in the view's own coordinates (top-left origin).
    virtual zox_geometry::Point point_in(pa::ViewKey view, pa::ViewKey native, double x, double y) = 0;
    virtual zox_geometry::Size bounds(pa::ViewKey view) = 0;
    virtual bool right_to_left(pa::ViewKey view) = 0;
    virtual bool has_tooltip(pa::ViewKey view) = 0;
    // A press in it moves its window.
    virtual bool drag_region(pa::ViewKey view) = 0;
    // Visible with every ancestor, and in a window.
    virtual bool shown(pa::ViewKey view) = 0;
    virtual pa::ViewKey window_of(pa::ViewKey view) = 0;
    virtual pa::ViewKey parent_of(pa::ViewKey view) = 0;
    virtual bool window_active(pa::ViewKey window) = 0;
    virtual bool primary_button_down(pa::ViewKey window) = 0;
    virtual void after(unsigned milliseconds, std::function<void()> job) = 0;
    virtual unsigned double_click_ms() = 0;

    // The root and every view below it, root first.
    virtual std::vector<pa::ViewKey> subtree(pa::ViewKey root) = 0;
    virtual std::optional<pa::PriorState> prior_of(pa::ViewKey view) = 0;
    // Disabling holds the view until its restore.
    virtual void disable(pa::ViewKey view, bool root) = 0;
    virtual void restore(pa::ViewKey view, const pa::PriorState &prior) = 0;
    // Clears the window's focus when it lies inside the subtree.
    virtual void drop_focus_inside(pa::ViewKey root) = 0;
};

// GTK's answers until a test installs its own; the old world is returned.
ViewWorld &world();
std::unique_ptr<ViewWorld> set_world(std::unique_ptr<ViewWorld> world);
std::unique_ptr<ViewWorld> gtk_world();

} // namespace zox_toolkit_appkit::input
