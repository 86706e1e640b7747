/*
 * Keeps the program's top-level windows: one shared record per window in a process-wide list, from
 * creation through placement and hooks to release. The core addresses a window by its content
 * widget, and the hooks set in wire report closing, activation, state and size back to it as
 * events. A destroyed window stays listed, marked as such, until forget_content or reset drops it.
 * Quitting runs through a handshake that asks and closes windows by key, and an idle callback
 * settles a quit still pending once no dialog is open. The main window's geometry is saved in the
 * preferences and restored when it is made again.
 */
#include "zox_toolkit_appkit/windows/windows.h"

#include "zox_toolkit_appkit/app_menus/app_menus.h"
#include "zox_toolkit_appkit/color/appearance.h"
#include "zox_toolkit_appkit/shell/launch_rules.h"
#include "zox_toolkit_appkit/shell/quit.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/application.h"
#include "platform/appkit/flipped.h"
#include "platform/appkit/main_queue.h"
#include "platform/appkit/window.h"
#include "platform/appkit/window_place.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/appearance/appearance.h"
#include "zox_core/tree/rnode.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/windows/windows.h"
#include "zox_part_preferences/native/standard_defaults.h"
#include "zox_process/ffi_guard/contain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace zox_toolkit_appkit::windows {
namespace {

using zox_spec::Event;
using zox_spec::NodeId;

// Record of one window. Both widget pointers are held in make, so they can still be compared and
// used as keys after the window was destroyed.
struct ShellWindow {
    pa::Widget *window = nullptr;
    pa::Widget *content = nullptr;
    std::optional<NodeId> owner; // none: the main window
    // Last state told to the core; state_changed compares against it so that a repeated
    // notification emits nothing.
    zox_spec::WindowState last = zox_spec::WindowState::Normal;
    int title_inset = 0; // last reported height of an overlay title bar
    // Set before a deliberate release as well as on a real close, which makes on_destroyed return
    // early and report nothing.
    bool destroyed = false;
};

struct State {
    std::vector<std::shared_ptr<ShellWindow>> list; // main first when there is one
    CloseAsker asker;
    MainNode main_node;
    bool keep_running = false;
    // Dialogs open now, kept by note_dialog. While it is above zero a pending quit is not settled.
    int dialogs = 0;
    std::unique_ptr<shell::QuitHandshake> quit;
    // True while an idle callback from arm_settle is outstanding, so a second one is not queued.
    bool settle_armed = false;
    SidebarToggle sidebar_toggle;
    std::function<void(bool)> active_observer;
    // The value last compared for the observer, which hears changes and not repeats.
    bool app_active = false;
    bool active_check_posted = false;
    // Where the next secondary window cascades from; none until the first opens.
    std::optional<std::pair<int, int>> cascade;
};

State &state() {
    static State s;
    return s;
}

// The main window has no owner, so its node is asked for at the time of use. Before a main node is
// installed its events go to the application node.
NodeId node_of_window(const ShellWindow &w) {
    if (w.owner)
        return *w.owner;
    return state().main_node ? state().main_node() : NodeId::application();
}

// Finds destroyed windows too while they are listed, so callers check the flag before touching the
// window.
std::shared_ptr<ShellWindow> find_window(pa::Widget *window) {
    for (auto &w : state().list)
        if (w->window == window)
            return w;
    return nullptr;
}

// Owned windows are tried first, so a content shared with the main window resolves to the owned
// one. As with find_window, a match may already be destroyed.
std::shared_ptr<ShellWindow> find_content(pa::Widget *content) {
    for (auto &w : state().list)
        if (w->owner && w->content == content)
            return w;
    for (auto &w : state().list)
        if (!w->owner && w->content == content)
            return w;
    return nullptr;
}

zox_spec::WindowState state_of(pa::Widget *window) {
    switch (pa::app_window_state(window)) {
    case pa::ToplevelState::Minimized:
        return zox_spec::WindowState::Minimized;
    case pa::ToplevelState::Maximized:
        return zox_spec::WindowState::Maximized;
    case pa::ToplevelState::Fullscreen:
        return zox_spec::WindowState::Fullscreen;
    case pa::ToplevelState::Normal:
        break;
    }
    return zox_spec::WindowState::Normal;
}

shell::QuitHandshake &handshake();

// A window placed by a script or ZOX_WINDOW keeps the size it was given and
// leaves the saved one alone.
bool managed_by_environment() {
    return std::getenv("ZOX_SCRIPT") || std::getenv("ZOX_WINDOW");
}

constexpr const char *kMainWidth = "zox.main.width";
constexpr const char *kMainHeight = "zox.main.height";
constexpr const char *kMainX = "zox.main.x";
constexpr const char *kMainY = "zox.main.y";
constexpr const char *kMainMaximized = "zox.main.maximized";

// A window shows enough of itself to be grabbed when 64 by 32 of it lie in
// some monitor's work area; a position saved on a monitor since unplugged
// is not restored.
bool on_screen(int x, int y, int width, int height) {
    // The overlap is measured per monitor and is negative when the two do not meet. With a work
    // area 1920 wide from 0, a window 800 wide at x 1880 overlaps by 1920 - 1880 = 40 and fails,
    // while x 1856 gives 64 and passes. Parts on two monitors are not added up.
    for (const pa::DisplayMonitor &m : pa::display_monitors()) {
        int across = std::min(x + width, m.work_x + m.work_width) - std::max(x, m.work_x);
        int down = std::min(y + height, m.work_y + m.work_height) - std::max(y, m.work_y);
        if (across >= 64 && down >= 32)
            return true;
    }
    return false;
}

// Returns whether a saved position was restored.
bool restore_main(pa::Widget *window) {
    auto &defaults = zox_part_preferences::standard_defaults();
    std::optional<std::int64_t> w = defaults.integer_for_key(kMainWidth),
                                h = defaults.integer_for_key(kMainHeight);
    // Size and position are checked separately, so a bad position does not discard a good size.
    // The upper bounds also keep the values within int for the casts.
    if (w && h && *w > 0 && *h > 0 && *w < 100'000 && *h < 100'000)
        pa::app_window_set_size(window, int(*w), int(*h));
    bool placed = false;
    std::optional<std::int64_t> x = defaults.integer_for_key(kMainX), y = defaults.integer_for_key(kMainY);
    if (x && y && std::abs(*x) < 1'000'000 && std::abs(*y) < 1'000'000) {
        // Read after the saved size was applied, because the on-screen test needs the size the
        // window is going to have.
        auto [ow, oh] = pa::window_outer_size(window);
        if (on_screen(int(*x), int(*y), ow, oh)) {
            pa::window_move(window, int(*x), int(*y));
            placed = true;
        }
    }
    // Independent of the position: a window may come back maximized while the result is still
    // false, and make_main then centers it as well.
    if (defaults.bool_for_key(kMainMaximized).value_or(false))
        pa::app_window_set_state(window, pa::ToplevelState::Maximized);
    return placed;
}

// `above` is the share of the free height left above the window.
void center_in(pa::Widget *window, pa::WindowBox v, double above) {
    // The callback receives the window's size and answers its top-left. In an area 1080 high a
    // window 600 high leaves 480 free, so a share of one third puts it 160 down and a half puts it
    // 240 down. The lower bound of 0 keeps the top-left of an oversized window inside the area.
    pa::window_move_for_size(window, [v, above](int w, int h) {
        return std::pair{v.x + std::max((v.width - w) / 2, 0),
                         v.y + std::max(int((v.height - h) * above), 0)};
    });
}

// A null reference means the screen the window itself is on. When no work area is known the window
// is left where it is.
void center_on_screen_of(pa::Widget *window, pa::Widget *reference) {
    std::optional<pa::WindowBox> area = pa::window_workarea(reference ? reference : window);
    // The upper part of the free space: a third of it above, two below.
    if (area)
        center_in(window, *area, 1.0 / 3.0);
}

// ZOX_WINDOW_SCREEN names a monitor by its place in the display's list.
void move_to_chosen_screen(pa::Widget *window) {
    const char *text = std::getenv("ZOX_WINDOW_SCREEN");
    std::optional<std::uint32_t> n = text ? shell::parse_screen_number(text) : std::nullopt;
    if (!n)
        return;
    std::vector<pa::DisplayMonitor> monitors = pa::display_monitors();
    // The number is used as an index from zero, and one past the end of the list is ignored.
    if (*n >= monitors.size())
        return;
    const pa::DisplayMonitor &m = monitors[*n];
    center_in(window, pa::WindowBox{m.work_x, m.work_y, m.work_width, m.work_height}, 0.5);
}

constexpr int kCascadeStep = 24;

// Puts the window's top-left at the point, back at the work area's corner
// when it would not fit there, and answers where the next one goes.
std::pair<int, int> cascade_from(pa::Widget *window, std::pair<int, int> point, pa::Widget *screen_of) {
    // The check uses the outer size. In a 1920 by 1080 area at the origin, a window of 800 by 600
    // at 1100, 500 would end at 1100 down, so it goes to 0, 0 and the next point is 24, 24.
    // Without a known work area the point is used unchecked.
    auto [w, h] = pa::window_outer_size(window);
    if (std::optional<pa::WindowBox> area = pa::window_workarea(screen_of)) {
        if (point.first < area->x || point.second < area->y || point.first + w > area->x + area->width ||
            point.second + h > area->y + area->height)
            point = {area->x, area->y};
    }
    pa::window_move(window, point.first, point.second);
    return {point.first + kCascadeStep, point.second + kCascadeStep};
}

// Kinds other than these two leave the window where the caller already put it, which is why
// callers give it a default position first.
void place(pa::Widget *window, const zox_spec::WindowPlacement &placement, pa::Widget *reference) {
    using K = zox_spec::WindowPlacement::Kind;
    if (placement.kind == K::Centered)
        center_on_screen_of(window, reference);
    else if (placement.kind == K::TopLeft)
        pa::window_move(window, int(std::lround(placement.top_left.x)),
                        int(std::lround(placement.top_left.y)));
}

void save_main(pa::Widget *window) {
    auto &defaults = zox_part_preferences::standard_defaults();
    bool maximized = pa::app_window_state(window) == pa::ToplevelState::Maximized;
    (void)defaults.set_object(kMainMaximized, maximized);
    // While maximized just the flag is written. The position and size saved earlier stay, so they
    // still describe the window outside the maximized state.
    if (!maximized) {
        // Without a box from the platform the saved position is kept, and the size below is still
        // written.
        if (std::optional<pa::WindowBox> box = pa::window_box(window)) {
            (void)defaults.set_object(kMainX, std::int64_t(box->x));
            (void)defaults.set_object(kMainY, std::int64_t(box->y));
        }
        // The size asked for: GTK keeps the unmaximized size there.
        auto [w, h] = pa::window_default_size(window);
        if (w > 0 && h > 0) {
            (void)defaults.set_object(kMainWidth, std::int64_t(w));
            (void)defaults.set_object(kMainHeight, std::int64_t(h));
        }
    }
}

// Ends a quit that nobody completed. If a close handler refused by opening a dialog, the count is
// 1 when the idle runs and nothing happens; closing the dialog brings it to 0 and note_dialog arms
// this again.
void arm_settle() {
    State &s = state();
    // Outside a pending quit there is nothing to settle, so an ordinary refused close stops here.
    if (s.settle_armed || !handshake().pending())
        return;
    s.settle_armed = true;
    // A low-priority idle runs only once posted jobs, events and timers due
    // have run: the close handlers have had their say by then.
    pa::post_main_when_idle([] {
        State &st = state();
        // Cleared before the dialog test, so that the close of a dialog still open can arm a new
        // idle.
        st.settle_armed = false;
        if (st.dialogs == 0)
            handshake().settled();
    });
}

// Runs when the platform reports the window destroyed. A secondary window reports closing to its
// owner; the main window either reports to the application node, when the program keeps running,
// or starts the quit.
void on_destroyed(const std::shared_ptr<ShellWindow> &w) {
    if (w->destroyed)
        return;
    // Marked first, so main_window, all and window_for already skip this window during the calls
    // below.
    w->destroyed = true;
    // The geometry can still be read here because make took a hold on the window.
    if (!w->owner && !managed_by_environment()) {
        save_main(w->window);
        zox_part_preferences::standard_defaults().synchronize();
    }
    // A window closed for a pending quit is the quit's to finish.
    bool for_quit = handshake().pending();
    // Whether a quit was pending is read before this call, so the answer is the one the window
    // closed under, whatever the handshake does on hearing of it.
    handshake().closed(reinterpret_cast<shell::QuitHandshake::WindowKey>(w->window));
    if (w->owner) {
        emit(*w->owner, Event::WindowClosing{});
        return;
    }
    // A quit already on its way must not be started a second time by the main window going.
    if (for_quit || pa::app_quitting())
        return;
    if (state().keep_running) {
        emit(NodeId::application(), Event::WindowClosing{});
        return;
    }
    // The main window of a program that does not keep running ends it.
    pa::post_main([] {
        // With a tree the core runs the quit; before there is one, or after it is gone, the
        // application is ended directly.
        if (zox_core::has_tree())
            zox_core::windows::quit();
        else
            pa::app_quit();
    });
}

// Moving from one of our windows to another deactivates one before the other
// activates: the application's state is read once both have happened.
void note_active_changed() {
    State &s = state();
    // The exchange lets the first call of a burst post the check; later calls find the flag set
    // and return until the check has run.
    if (std::exchange(s.active_check_posted, true))
        return;
    pa::post_main([] {
        State &st = state();
        st.active_check_posted = false;
        bool active = false;
        for (auto &w : st.list)
            active = active || (!w->destroyed && pa::app_window_active(w->window));
        // Moving between two of our windows ends with the same value as before, so the observer
        // hears nothing.
        if (active == std::exchange(st.app_active, active))
            return;
        if (st.active_observer)
            st.active_observer(active);
    });
}

// Content under an overlay title bar keeps its controls below the bar: the
// bar's height is the window's top safe area.
void report_title_inset(ShellWindow &w) {
    int inset = pa::app_window_title_bar_inset(w.window);
    // The field starts at 0, so a window without an overlay bar reports nothing.
    if (inset == std::exchange(w.title_inset, inset))
        return;
    zox_geometry::Insets insets{double(inset), 0, 0, 0};
    if (w.owner) {
        zox_core::RNode root = zox_core::RNode::from_node_id(*w.owner);
        // The root and insets are copied into the job, which does not refer to the window's
        // record. The tree is looked for again when it runs, since it may have gone in between.
        pa::post_main([root, insets] {
            zox_process::ffi_guard::contain([&] {
                if (zox_core::has_tree())
                    zox_core::ambient::set_window_safe_area(root, insets);
            });
        });
    } else if (!zox_core::has_tree()) {
        // Before a tree exists there is nothing to update, so the value is seeded at once and is
        // there when the tree is built.
        zox_core::ambient::seed_safe_area(insets);
    } else {
        pa::post_main(
            [insets] { zox_process::ffi_guard::contain([&] { zox_core::ambient::set_safe_area(insets); }); });
    }
}

// With no asker installed a window may close. A refusal arms the settle, which matters when this
// close was part of a quit.
bool may_close(const std::shared_ptr<ShellWindow> &w) {
    State &s = state();
    bool ok = s.asker ? s.asker(node_of_window(*w)) : true;
    if (!ok)
        arm_settle();
    return ok;
}

void wire(const std::shared_ptr<ShellWindow> &w) {
    // The hooks hold the record weakly, so they do not keep it alive after forget_content dropped
    // it; a late call then finds nothing to act on.
    std::weak_ptr<ShellWindow> weak = w;
    pa::AppWindowHooks hooks;
    hooks.close_request = [weak] {
        auto w = weak.lock();
        // With the record gone nobody is left to object, so the close is allowed.
        return !w || may_close(w);
    };
    hooks.destroyed = [weak] {
        if (auto w = weak.lock())
            on_destroyed(w);
    };
    hooks.active_changed = [weak](bool active) {
        auto w = weak.lock();
        // Key changes are emitted for secondary windows; the main window's count towards the
        // application's active state below.
        if (w && w->owner)
            emit(*w->owner, Event::WindowKey{active});
        note_active_changed();
    };
    hooks.state_changed = [weak] {
        auto w = weak.lock();
        if (!w || w->destroyed)
            return;
        zox_spec::WindowState now = state_of(w->window);
        if (now == w->last)
            return;
        w->last = now;
        emit(node_of_window(*w), Event::WindowState{now});
    };
    hooks.resized = [weak](int width, int height) {
        auto w = weak.lock();
        if (!w)
            return;
        emit(node_of_window(*w), Event::WindowResized{zox_geometry::Size{double(width), double(height)}});
        report_title_inset(*w);
    };
    pa::app_window_set_hooks(w->window, std::move(hooks));
}

// Builds the window, its chrome and its hooks, but neither lists, places nor shows it: the callers
// do that. An owner makes it a secondary window, none makes it the main one.
std::shared_ptr<ShellWindow> make(std::optional<NodeId> owner, const zox_spec::WindowOptions &options) {
    pa::Widget *content = pa::hold(pa::flipped_new());
    auto w = std::make_shared<ShellWindow>();
    w->content = content;
    w->owner = owner;
    // This hold is given back in forget_content or reset. Until then the record's pointer stays
    // valid even if the window was destroyed.
    w->window = pa::hold(pa::app_window_new(options.title, int(std::lround(options.width)),
                                            int(std::lround(options.height)), content));
    if (options.min_size)
        pa::app_window_set_min_size(w->window, std::pair{int(std::lround(options.min_size->width)),
                                                         int(std::lround(options.min_size->height))});
    pa::app_window_set_resizable(w->window, options.resizable);
    using Ch = zox_spec::WindowChrome;
    pa::AppWindowChrome chrome;
    chrome.title_bar = options.chrome == Ch::Frameless         ? pa::TitleBarStyle::Frameless
                       : options.chrome == Ch::FullSizeContent ? pa::TitleBarStyle::Overlay
                                                               : pa::TitleBarStyle::Standard;
    chrome.shadow = options.shadow;
    // GTK blurs nothing behind a window: the materials are the theme's background.
    chrome.background = options.backdrop == zox_spec::WindowBackdrop::Transparent
                            ? pa::WindowBackground::Transparent
                            : pa::WindowBackground::Theme;
    pa::app_window_set_chrome(w->window, chrome);
    wire(w);
    app_menus::attach_to(w->window);
    return w;
}

// Built on first use, and again after reset dropped it. The hooks carry windows as plain keys and
// look them up again in the list, so a window that went in the meantime is noticed.
shell::QuitHandshake &handshake() {
    State &s = state();
    if (!s.quit)
        s.quit = std::make_unique<shell::QuitHandshake>(shell::QuitHandshake::Hooks{
            .ask =
                [](shell::QuitHandshake::WindowKey key) {
                    auto w = find_window(reinterpret_cast<pa::Widget *>(key));
                    // A window already gone counts as having agreed, so it cannot hold up the
                    // quit.
                    if (!w || w->destroyed)
                        return true;
                    State &st = state();
                    // Unlike may_close this does not arm the settle, since request_quit arms it
                    // after the request.
                    return st.asker ? st.asker(node_of_window(*w)) : true;
                },
            .close =
                [](shell::QuitHandshake::WindowKey key) {
                    auto w = find_window(reinterpret_cast<pa::Widget *>(key));
                    if (w && !w->destroyed)
                        pa::app_window_destroy(w->window);
                },
            .quit =
                [] {
                    // Posted, so that the handshake call leading here returns before the quit
                    // begins.
                    pa::post_main([] {
                        if (zox_core::has_tree())
                            zox_core::windows::quit();
                        else
                            pa::app_quit();
                    });
                },
        });
    return *s.quit;
}

} // namespace

void set_close_asker(CloseAsker asker) {
    state().asker = std::move(asker);
}

void set_main_node(MainNode node) {
    state().main_node = std::move(node);
}

// Restores the saved geometry, or else centers the window and then applies the asked placement. It
// returns the window, whereas open_secondary returns the content.
pa::Widget *make_main(const zox_spec::WindowOptions &options) {
    auto w = make(std::nullopt, options);
    bool placed = !managed_by_environment() && restore_main(w->window);
    if (!placed) {
        center_on_screen_of(w->window, nullptr);
        place(w->window, options.placement, nullptr);
    }
    // Comes last, so a chosen monitor overrides the restored or centered position.
    move_to_chosen_screen(w->window);
    // Put at the front to keep the main window first in the list, the order all hands on to
    // request_quit.
    state().list.insert(state().list.begin(), w);
    return w->window;
}

// Null once the main window was destroyed, although its record is still listed.
pa::Widget *main_window() {
    for (auto &w : state().list)
        if (!w->owner && !w->destroyed)
            return w->window;
    return nullptr;
}

// Lists the window before showing it, so lookups by content already work when events from showing
// it arrive.
pa::Widget *open_secondary(NodeId owner, const zox_spec::WindowOptions &options, bool auxiliary) {
    auto w = make(owner, options);
    bool aux = auxiliary || options.auxiliary;
    // An auxiliary window is of fixed size, whatever the options asked for.
    if (aux)
        pa::app_window_set_resizable(w->window, false);
    State &s = state();
    pa::Widget *main = main_window();
    // Centered and auxiliary windows leave the cascade point alone, so they make no gap in the row
    // of ordinary windows.
    if (aux || options.placement.kind == zox_spec::WindowPlacement::Kind::Centered) {
        center_on_screen_of(w->window, main);
    } else if (pa::can_place_windows()) {
        // With the main window at 100, 80 the first secondary one goes to 124, 104 and the next to
        // 148, 128. Without a main window's box it starts at 0, 0, which cascade_from moves into
        // the work area if need be.
        std::pair<int, int> start{0, 0};
        if (s.cascade)
            start = *s.cascade;
        else if (std::optional<pa::WindowBox> box = main ? pa::window_box(main) : std::nullopt)
            start = {box->x + kCascadeStep, box->y + kCascadeStep};
        s.cascade = cascade_from(w->window, start, main ? main : w->window);
        // An explicit top-left overrides the cascade, which has already advanced by one step.
        place(w->window, options.placement, main);
    }
    s.list.push_back(w);
    if (!options.hidden)
        pa::app_window_present(w->window);
    return w->content;
}

pa::Widget *window_for(pa::Widget *content) {
    auto w = find_content(content);
    return w && !w->destroyed ? w->window : nullptr;
}

// Still answers the window's node after it was destroyed, as long as it is listed; an unknown
// content gives the application node.
zox_spec::NodeId node_for(pa::Widget *content) {
    auto w = find_content(content);
    return w ? node_of_window(*w) : NodeId::application();
}

std::vector<pa::Widget *> all() {
    std::vector<pa::Widget *> out;
    for (auto &w : state().list)
        if (!w->destroyed)
            out.push_back(w->window);
    return out;
}

// Destroys the window without asking the asker here. The record stays listed until the core
// forgets the content.
void close(pa::Widget *content) {
    auto w = find_content(content);
    // The main window too: a close handler that agrees later closes it this way.
    if (w && !w->destroyed)
        pa::app_window_destroy(w->window);
}

void forget_content(pa::Widget *content) {
    State &s = state();
    // Main windows are passed over here; their records stay until reset.
    auto it = std::find_if(s.list.begin(), s.list.end(),
                           [&](const auto &w) { return w->owner && w->content == content; });
    if (it == s.list.end())
        return;
    // This copy keeps the record alive past the erase, since it is used to the end of the
    // function.
    std::shared_ptr<ShellWindow> w = *it;
    s.list.erase(it);
    if (!w->destroyed) {
        w->destroyed = true; // released by the core: no closing report
        pa::app_window_destroy(w->window);
    }
    // The window's toolbar and other per-window state go with it.
    zox_spec::sidetable::sweep(key_of(view_of(w->window)));
    // Released after the sweep, because the sweep's key is made from the widget's address.
    pa::unhold(w->window);
}

// Commands for an unknown or destroyed window are dropped. The visit picks the branch by the
// command's type at compile time, and a type without a branch does nothing.
void apply(pa::Widget *content, const zox_spec::WindowCommand &command) {
    pa::Widget *window = window_for(content);
    if (!window)
        return;
    using C = zox_spec::WindowCommand;
    std::visit(
        [&](const auto &c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, C::State>) {
                pa::ToplevelState s = pa::ToplevelState::Normal;
                if (c.state == zox_spec::WindowState::Minimized)
                    s = pa::ToplevelState::Minimized;
                else if (c.state == zox_spec::WindowState::Maximized)
                    s = pa::ToplevelState::Maximized;
                else if (c.state == zox_spec::WindowState::Fullscreen)
                    s = pa::ToplevelState::Fullscreen;
                pa::app_window_set_state(window, s);
            } else if constexpr (std::is_same_v<T, C::Frame>) {
                // The size first, so the point is exact for the new size.
                if (c.size)
                    pa::app_window_set_size(window, int(std::lround(c.size->width)),
                                            int(std::lround(c.size->height)));
                if (c.origin)
                    pa::window_move(window, int(std::lround(c.origin->x)), int(std::lround(c.origin->y)));
            } else if constexpr (std::is_same_v<T, C::Limits>) {
                std::optional<std::pair<int, int>> min;
                if (c.min)
                    min = std::pair{int(std::lround(c.min->width)), int(std::lround(c.min->height))};
                // A command without a minimum passes none on, so this is also the way to lift an
                // earlier limit.
                pa::app_window_set_min_size(window, min);
            } else if constexpr (std::is_same_v<T, C::Resizable>) {
                pa::app_window_set_resizable(window, c.on);
            } else if constexpr (std::is_same_v<T, C::Closable>) {
                pa::app_window_set_deletable(window, c.on);
            } else if constexpr (std::is_same_v<T, C::Minimizable>) {
                // The two buttons are set as a pair, so the other one's present value is read back
                // and passed unchanged.
                pa::app_window_set_buttons(window, c.on, pa::app_window_buttons(window).second);
            } else if constexpr (std::is_same_v<T, C::Maximizable>) {
                pa::app_window_set_buttons(window, pa::app_window_buttons(window).first, c.on);
            } else if constexpr (std::is_same_v<T, C::Level>) {
                pa::window_set_above(window, c.level == zox_spec::WindowLevel::AlwaysOnTop);
            } else if constexpr (std::is_same_v<T, C::OnAllWorkspaces>) {
                pa::window_set_all_desktops(window, c.on);
            } else if constexpr (std::is_same_v<T, C::SkipTaskbar>) {
                pa::window_set_skip_taskbar(window, c.on);
            } else if constexpr (std::is_same_v<T, C::RequestAttention>) {
                // X11 has one urgency hint: informational and critical alike.
                pa::window_set_urgent(window, true);
            } else if constexpr (std::is_same_v<T, C::Visible>) {
                pa::app_window_set_shown(window, c.on);
            } else if constexpr (std::is_same_v<T, C::Appearance>) {
                // GTK themes per display: a window's appearance is the whole
                // application's, so the core reads dark mode again.
                using A = zox_spec::WindowAppearance;
                color::set_appearance(c.appearance == A::Dark    ? zox_spec::Appearance::Dark
                                      : c.appearance == A::Light ? zox_spec::Appearance::Light
                                                                 : zox_spec::Appearance::System);
                pa::post_main([] {
                    zox_process::ffi_guard::contain([] { zox_core::appearance::note_appearance_changed(); });
                });
            }
            // The window manager keeps no window out of screen captures, and
            // GTK 4 sets no maximum size (GDK writes the size hints itself).
        },
        command.command);
}

std::optional<zox_geometry::Rect> frame(pa::Widget *content) {
    pa::Widget *window = window_for(content);
    if (!window)
        return std::nullopt;
    auto [w, h] = pa::app_window_content_size(window);
    // The outer box's top-left (only X11 tells it) and the content's size.
    std::optional<pa::WindowBox> box = pa::window_box(window);
    // Where the platform gives no box the origin is 0, 0, so it cannot be told from a window
    // really placed there.
    return zox_geometry::Rect{box ? double(box->x) : 0.0, box ? double(box->y) : 0.0, double(w), double(h)};
}

void fit(pa::Widget *content, double width, double height) {
    auto w = find_content(content);
    // Fitting applies to secondary windows; the main window keeps its own size.
    if (!w || !w->owner || w->destroyed)
        return;
    pa::app_window_set_size(w->window, int(std::lround(width)), int(std::lround(height)));
    pa::app_window_set_resizable(w->window, false);
    // Centered again after the resize, since the earlier position was worked out for the old size.
    center_on_screen_of(w->window, main_window());
}

void set_keep_running(bool on) {
    State &s = state();
    // Turning it on twice must take a single hold, or one release would not undo it.
    if (s.keep_running == on)
        return;
    s.keep_running = on;
    if (on)
        pa::app_hold();
    else
        pa::app_release();
}

bool keep_running() {
    return state().keep_running;
}

void request_quit() {
    std::vector<shell::QuitHandshake::WindowKey> keys;
    for (pa::Widget *w : all())
        keys.push_back(reinterpret_cast<shell::QuitHandshake::WindowKey>(w));
    // Just the windows alive now are passed, main first. The settle is armed after the request,
    // when a quit can be pending, so a refusal does not leave it pending for good.
    handshake().request(keys);
    arm_settle();
}

bool quit_pending() {
    return handshake().pending();
}

// Makes the same call as the idle in arm_settle, but at once and whatever dialogs are open.
void cancel_quit() {
    handshake().settled();
}

void note_dialog(bool open) {
    State &s = state();
    // Kept at 0 or above, so a close without a matching open cannot cancel out a later dialog.
    s.dialogs = std::max(0, s.dialogs + (open ? 1 : -1));
    if (!open)
        arm_settle();
}

// Saves the geometry while the window is still open, under the same rule as a close: nothing is
// written for a window placed by the environment.
void remember_main() {
    pa::Widget *window = main_window();
    if (!window || managed_by_environment())
        return;
    save_main(window);
    zox_part_preferences::standard_defaults().synchronize();
}

// Sends the present content size of these windows to their nodes again; contents without a live
// window are skipped.
void group(const std::vector<pa::Widget *> &contents) {
    for (pa::Widget *content : contents) {
        auto w = find_content(content);
        if (!w || w->destroyed)
            continue;
        auto [width, height] = pa::app_window_content_size(w->window);
        emit(node_of_window(*w), Event::WindowResized{zox_geometry::Size{double(width), double(height)}});
    }
}

std::optional<zox_spec::Support> support(zox_spec::Cap cap) {
    using zox_spec::Cap;
    using zox_spec::Support;
    switch (cap) {
    case Cap::WindowPosition:
    case Cap::WindowLevel:
    case Cap::RequestAttention:
        // These depend on whether the running display lets a program place its windows, so the
        // answer is worked out at the time of asking.
        return pa::can_place_windows() ? Support::Native : Support::Unsupported;
    case Cap::FramelessWindow:
    case Cap::OverlayTitleBar:
    case Cap::TransparentWindow:
        return Support::Native;
    default:
        // No answer for other capabilities, which leaves them to the caller.
        return std::nullopt;
    }
}

std::vector<NodeId> tab_order(pa::Widget *) {
    return {};
}

void set_active_observer(std::function<void(bool)> observer) {
    state().active_observer = std::move(observer);
}

void set_sidebar_toggle(SidebarToggle toggle) {
    state().sidebar_toggle = std::move(toggle);
}

bool toggle_sidebar(pa::Widget *view) {
    const SidebarToggle &toggle = state().sidebar_toggle;
    // False for a null view or with no toggle installed; otherwise the toggle's own answer.
    return view && toggle && toggle(view);
}

// Drops the windows and the state tied to them. The installed callbacks stay, and so do the two
// posted flags, whose jobs clear them when they run.
void reset() {
    State &s = state();
    for (auto &w : s.list) {
        if (!w->destroyed) {
            // Set before destroying, so that the teardown neither saves geometry, reports closings
            // nor starts a quit.
            w->destroyed = true;
            pa::app_window_destroy(w->window);
        }
        zox_spec::sidetable::sweep(key_of(view_of(w->window)));
        pa::unhold(w->window);
        pa::unhold(w->content);
    }
    s.list.clear();
    s.cascade.reset();
    s.app_active = false;
    s.quit.reset();
    s.dialogs = 0;
    // Goes through the setter so the application hold taken when it was turned on is released.
    if (s.keep_running)
        set_keep_running(false);
}

} // namespace zox_toolkit_appkit::windows
