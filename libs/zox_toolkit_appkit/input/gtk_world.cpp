// The views as GTK has them.
#include "zox_toolkit_appkit/input/world.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/input/pointer.h"
#include "platform/appkit/widget.h"

namespace zox_toolkit_appkit::input {
namespace {

// A view key is the widget's address, so these two casts undo each other and hold no reference. A
// key is usable only while its widget lives, and a null widget becomes key 0.
pa::Widget *w(pa::ViewKey key) {
    return reinterpret_cast<pa::Widget *>(key);
}
pa::ViewKey key(pa::Widget *widget) {
    return reinterpret_cast<pa::ViewKey>(widget);
}

class GtkWorld final : public ViewWorld {
public:
    std::vector<pa::ViewKey> chain_at(pa::ViewKey native, double x, double y) override {
        return pa::pick_chain(w(native), x, y);
    }
    // x and y are in the coordinates of native; the result is the same point in those of view.
    zox_geometry::Point point_in(pa::ViewKey view, pa::ViewKey native, double x, double y) override {
        auto [vx, vy] = pa::translate_point(w(native), w(view), x, y);
        return {vx, vy};
    }
    zox_geometry::Size bounds(pa::ViewKey view) override {
        return {double(pa::width(w(view))), double(pa::height(w(view)))};
    }
    bool right_to_left(pa::ViewKey view) override { return pa::right_to_left(w(view)); }
    bool has_tooltip(pa::ViewKey view) override { return pa::has_tooltip(w(view)); }
    bool drag_region(pa::ViewKey view) override { return pa::is_drag_region(w(view)); }
    bool shown(pa::ViewKey view) override { return pa::shown_in_window(w(view)); }
    pa::ViewKey window_of(pa::ViewKey view) override { return key(pa::native_of(w(view))); }
    pa::ViewKey parent_of(pa::ViewKey view) override { return key(pa::parent_of(w(view))); }
    // window_of gives 0 for a view without a window. The check turns that into false here, and in
    // primary_button_down, without asking GTK about a null widget.
    bool window_active(pa::ViewKey window) override { return window && pa::native_active(w(window)); }
    bool primary_button_down(pa::ViewKey window) override {
        return window && pa::primary_button_down(w(window));
    }
    void after(unsigned ms, std::function<void()> job) override { pa::after_ms(ms, std::move(job)); }
    unsigned double_click_ms() override { return pa::double_click_ms(); }
    std::vector<pa::ViewKey> subtree(pa::ViewKey root) override { return pa::subtree_of(w(root)); }
    std::optional<pa::PriorState> prior_of(pa::ViewKey view) override { return pa::prior_of(w(view)); }
    void disable(pa::ViewKey view, bool root) override { pa::disable_widget(w(view), root); }
    void restore(pa::ViewKey view, const pa::PriorState &prior) override {
        pa::restore_widget(w(view), prior);
    }
    void drop_focus_inside(pa::ViewKey root) override { pa::drop_focus_inside(w(root)); }
};

// Each thread has its own world, built as the GTK one on the first use there, so a replacement set
// on one thread is not seen by others.
std::unique_ptr<ViewWorld> &slot() {
    thread_local std::unique_ptr<ViewWorld> world = gtk_world();
    return world;
}

} // namespace

std::unique_ptr<ViewWorld> gtk_world() {
    return std::make_unique<GtkWorld>();
}

// The reference is good until set_world swaps the world and the old one is destroyed, so fetch it
// anew instead of keeping it.
ViewWorld &world() {
    return *slot();
}

// Hands the previous world to the caller, who can pass it back later to restore it. next must not
// be null, because world() dereferences the slot unchecked.
std::unique_ptr<ViewWorld> set_world(std::unique_ptr<ViewWorld> next) {
    return std::exchange(slot(), std::move(next));
}

} // namespace zox_toolkit_appkit::input
