#include "zox_toolkit_appkit/windows/windows.h"

#include "zox_toolkit_appkit/app_menus/app_menus.h"
#include "zox_toolkit_appkit/color/appearance.h"
#include "zox_toolkit_appkit/shell/quit.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/application.h"
#include "platform/appkit/flipped.h"
#include "platform/appkit/main_queue.h"
#include "platform/appkit/window.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/tree/tree_access.h"
#include "zox_process/ffi_guard/contain.h"
#include "zox_part_preferences/native/standard_defaults.h"
#include "zox_core/windows/windows.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <memory>

namespace zox_toolkit_appkit::windows {
namespace {

using zox_spec::Event;
using zox_spec::NodeId;

struct ShellWindow {
    pa::Widget *window = nullptr;
    pa::Widget *content = nullptr;
    std::optional<NodeId> owner; // none: the main window
    zox_spec::WindowState last = zox_spec::WindowState::Normal;
    bool destroyed = false;
};

struct State {
    std::vector<std::shared_ptr<ShellWindow>> list; // main first when there is one
    CloseAsker asker;
    MainNode main_node;
    bool keep_running = false;
    int dialogs = 0;
    std::unique_ptr<shell::QuitHandshake> quit;
    bool settle_armed = false;
    SidebarToggle sidebar_toggle;
    std::function<void(bool)> active_observer;
    bool app_active = false;
    bool active_check_posted = false;
};

State &state() {
    static State s;
    return s;
}

NodeId node_of_window(const ShellWindow &w) {
    if (w.owner)
        return *w.owner;
    return state().main_node ? state().main_node() : NodeId::application();
}

std::shared_ptr<ShellWindow> find_window(pa::Widget *window) {
    for (auto &w : state().list)
        if (w->window == window)
            return w;
    return nullptr;
}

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
constexpr const char *kMainMaximized = "zox.main.maximized";

void restore_main(pa::Widget *window) {
    auto &defaults = zox_part_preferences::standard_defaults();
    std::optional<std::int64_t> w = defaults.integer_for_key(kMainWidth), h = defaults.integer_for_key(kMainHeight);
    if (w && h && *w > 0 && *h > 0 && *w < 100'000 && *h < 100'000)
        pa::app_window_set_size(window, int(*w), int(*h));
    if (defaults.bool_for_key(kMainMaximized).value_or(false))
        pa::app_window_set_state(window, pa::ToplevelState::Maximized);
}

void save_main(pa::Widget *window) {
    auto &defaults = zox_part_preferences::standard_defaults();
    bool maximized = pa::app_window_state(window) == pa::ToplevelState::Maximized;
    (void)defaults.set_object(kMainMaximized, maximized);
    if (!maximized) {
        // The size asked for: GTK keeps the unmaximized size there.
        auto [w, h] = pa::window_default_size(window);
        if (w > 0 && h > 0) {
            (void)defaults.set_object(kMainWidth, std::int64_t(w));
            (void)defaults.set_object(kMainHeight, std::int64_t(h));
        }
    }
}

void arm_settle() {
    State &s = state();
    if (s.settle_armed || !handshake().pending())
        return;
    s.settle_armed = true;
    // A low-priority idle runs only once posted jobs, events and timers due
    // have run: the close handlers have had their say by then.
    pa::post_main_when_idle([] {
        State &st = state();
        st.settle_armed = false;
        if (st.dialogs == 0)
            handshake().settled();
    });
}

void on_destroyed(const std::shared_ptr<ShellWindow> &w) {
    if (w->destroyed)
        return;
    w->destroyed = true;
    if (!w->owner && !managed_by_environment()) {
        save_main(w->window);
        zox_part_preferences::standard_defaults().synchronize();
    }
    // A window closed for a pending quit is the quit's to finish.
    bool for_quit = handshake().pending();
    handshake().closed(reinterpret_cast<shell::QuitHandshake::WindowKey>(w->window));
    if (w->owner) {
        emit(*w->owner, Event::WindowClosing{});
        return;
    }
    if (for_quit || pa::app_quitting())
        return;
    if (state().keep_running) {
        emit(NodeId::application(), Event::WindowClosing{});
        return;
    }
    // The main window of a program that does not keep running ends it.
    pa::post_main([] {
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
    if (std::exchange(s.active_check_posted, true))
        return;
    pa::post_main([] {
        State &st = state();
        st.active_check_posted = false;
        bool active = false;
        for (auto &w : st.list)
            active = active || (!w->destroyed && pa::app_window_active(w->window));
        if (active == std::exchange(st.app_active, active))
            return;
        if (st.active_observer)
            st.active_observer(active);
    });
}

bool may_close(const std::shared_ptr<ShellWindow> &w) {
    State &s = state();
    bool ok = s.asker ? s.asker(node_of_window(*w)) : true;
    if (!ok)
        arm_settle();
    return ok;
}

void wire(const std::shared_ptr<ShellWindow> &w) {
    std::weak_ptr<ShellWindow> weak = w;
    pa::AppWindowHooks hooks;
    hooks.close_request = [weak] {
        auto w = weak.lock();
        return !w || may_close(w);
    };
    hooks.destroyed = [weak] {
        if (auto w = weak.lock())
            on_destroyed(w);
    };
    hooks.active_changed = [weak](bool active) {
        auto w = weak.lock();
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
        if (auto w = weak.lock())
            emit(node_of_window(*w), Event::WindowResized{zox_geometry::Size{double(width), double(height)}});
    };
    pa::app_window_set_hooks(w->window, std::move(hooks));
}

std::shared_ptr<ShellWindow> make(std::optional<NodeId> owner, const zox_spec::WindowOptions &options) {
    pa::Widget *content = pa::hold(pa::flipped_new());
    auto w = std::make_shared<ShellWindow>();
    w->content = content;
    w->owner = owner;
    w->window = pa::hold(pa::app_window_new(options.title, int(std::lround(options.width)),
                                            int(std::lround(options.height)), content));
    if (options.min_size)
        pa::app_window_set_min_size(w->window, std::pair{int(std::lround(options.min_size->width)),
                                                         int(std::lround(options.min_size->height))});
    pa::app_window_set_resizable(w->window, options.resizable);
    wire(w);
    app_menus::attach_to(w->window);
    return w;
}

shell::QuitHandshake &handshake() {
    State &s = state();
    if (!s.quit)
        s.quit = std::make_unique<shell::QuitHandshake>(shell::QuitHandshake::Hooks{
            .ask =
                [](shell::QuitHandshake::WindowKey key) {
                    auto w = find_window(reinterpret_cast<pa::Widget *>(key));
                    if (!w || w->destroyed)
                        return true;
                    State &st = state();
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

pa::Widget *make_main(const zox_spec::WindowOptions &options) {
    auto w = make(std::nullopt, options);
    if (!managed_by_environment())
        restore_main(w->window);
    state().list.insert(state().list.begin(), w);
    return w->window;
}

pa::Widget *main_window() {
    for (auto &w : state().list)
        if (!w->owner && !w->destroyed)
            return w->window;
    return nullptr;
}

pa::Widget *open_secondary(NodeId owner, const zox_spec::WindowOptions &options, bool auxiliary) {
    auto w = make(owner, options);
    if (auxiliary || options.auxiliary)
        pa::app_window_set_resizable(w->window, false);
    state().list.push_back(w);
    if (!options.hidden)
        pa::app_window_present(w->window);
    return w->content;
}

pa::Widget *window_for(pa::Widget *content) {
    auto w = find_content(content);
    return w && !w->destroyed ? w->window : nullptr;
}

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

void close(pa::Widget *content) {
    auto w = find_content(content);
    // The main window too: a close handler that agrees later closes it this way.
    if (w && !w->destroyed)
        pa::app_window_destroy(w->window);
}

void forget_content(pa::Widget *content) {
    State &s = state();
    auto it = std::find_if(s.list.begin(), s.list.end(),
                           [&](const auto &w) { return w->owner && w->content == content; });
    if (it == s.list.end())
        return;
    std::shared_ptr<ShellWindow> w = *it;
    s.list.erase(it);
    if (!w->destroyed) {
        w->destroyed = true; // released by the core: no closing report
        pa::app_window_destroy(w->window);
    }
    // The window's toolbar and other per-window state go with it.
    zox_spec::sidetable::sweep(key_of(view_of(w->window)));
    pa::unhold(w->window);
}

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
                // GTK 4 places no window: only the size applies.
                if (c.size)
                    pa::app_window_set_size(window, int(std::lround(c.size->width)),
                                            int(std::lround(c.size->height)));
            } else if constexpr (std::is_same_v<T, C::Limits>) {
                std::optional<std::pair<int, int>> min;
                if (c.min)
                    min = std::pair{int(std::lround(c.min->width)), int(std::lround(c.min->height))};
                pa::app_window_set_min_size(window, min);
            } else if constexpr (std::is_same_v<T, C::Resizable>) {
                pa::app_window_set_resizable(window, c.on);
            } else if constexpr (std::is_same_v<T, C::Closable>) {
                pa::app_window_set_deletable(window, c.on);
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
            // Level, workspaces, taskbar, attention and capture exclusion have
            // no GTK 4.8 call.
        },
        command.command);
}

std::optional<zox_geometry::Rect> frame(pa::Widget *content) {
    pa::Widget *window = window_for(content);
    if (!window)
        return std::nullopt;
    auto [w, h] = pa::app_window_content_size(window);
    // GTK 4 neither reads nor sets a window's position.
    return zox_geometry::Rect{0, 0, double(w), double(h)};
}

void fit(pa::Widget *content, double width, double height) {
    auto w = find_content(content);
    if (!w || !w->owner || w->destroyed)
        return;
    pa::app_window_set_size(w->window, int(std::lround(width)), int(std::lround(height)));
    pa::app_window_set_resizable(w->window, false);
}

void set_keep_running(bool on) {
    State &s = state();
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
    handshake().request(keys);
    arm_settle();
}

bool quit_pending() {
    return handshake().pending();
}

void cancel_quit() {
    handshake().settled();
}

void note_dialog(bool open) {
    State &s = state();
    s.dialogs = std::max(0, s.dialogs + (open ? 1 : -1));
    if (!open)
        arm_settle();
}

void remember_main() {
    pa::Widget *window = main_window();
    if (!window || managed_by_environment())
        return;
    save_main(window);
    zox_part_preferences::standard_defaults().synchronize();
}

void group(const std::vector<pa::Widget *> &contents) {
    for (pa::Widget *content : contents) {
        auto w = find_content(content);
        if (!w || w->destroyed)
            continue;
        auto [width, height] = pa::app_window_content_size(w->window);
        emit(node_of_window(*w), Event::WindowResized{zox_geometry::Size{double(width), double(height)}});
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
    return view && toggle && toggle(view);
}

void reset() {
    State &s = state();
    for (auto &w : s.list) {
        if (!w->destroyed) {
            w->destroyed = true;
            pa::app_window_destroy(w->window);
        }
        zox_spec::sidetable::sweep(key_of(view_of(w->window)));
        pa::unhold(w->window);
        pa::unhold(w->content);
    }
    s.list.clear();
    s.app_active = false;
    s.quit.reset();
    s.dialogs = 0;
    if (s.keep_running)
        set_keep_running(false);
}

} // namespace zox_toolkit_appkit::windows
