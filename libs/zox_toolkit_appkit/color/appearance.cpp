/*
 * Decides whether the toolkit draws dark and tells observers when that changes. The GTK and portal
 * watchers and set_appearance write their source into one per-thread State, then run settle, which
 * decides again, writes the answer to GTK's preference and refreshes tinted views on a change.
 * start_appearance must have run before an answer is read, so dark_mode and set_appearance call it
 * themselves. Observers are called from the main queue, not from inside a watcher.
 */
#include "zox_toolkit_appkit/color/appearance.h"

#include "zox_toolkit_appkit/color/color.h"

#include "platform/appkit/appearance.h"
#include "platform/appkit/main_queue.h"

#include "zox_process/core/borrow_cell.h"

#include <cstdlib>
#include <string_view>

namespace zox_toolkit_appkit::color {
namespace pa = platform::appkit;

namespace {

struct State {
    Sources sources;
    bool dark = false; // the last effective answer
    bool started = false;
    std::function<void()> on_appearance, on_motion, on_text_size;
};

State &state() {
    State &s = zox_process::thread_root<State>(
        "zox_toolkit_appkit: per-thread tables used after the thread's storage was torn down");
    return s;
}

std::optional<bool> word(const char *name) {
    const char *v = std::getenv(name);
    if (!v)
        return std::nullopt;
    std::string_view text(v);
    if (text == "dark")
        return true;
    if (text == "light")
        return false;
    return std::nullopt;
}

// Recomputes the answer; on a change GTK follows and the observer hears of it.
void settle(bool tell) {
    State &s = state();
    bool dark = decide_dark(s.sources);
    pa::set_settings_prefer_dark(dark);
    // The new answer is stored before the refresh, so code that asks dark_mode during it already
    // gets the new side.
    if (dark == std::exchange(s.dark, dark))
        return;
    refresh_tinted_soon();
    if (tell)
        pa::post_main([] {
            // The observer is looked up when the posted call runs, so one replaced in the meantime
            // is not called.
            if (auto &f = state().on_appearance)
                f();
        });
}

} // namespace

bool decide_dark(const Sources &s) {
    if (s.forced)
        return *s.forced;
    if (s.env)
        return *s.env;
    if (s.portal)
        return *s.portal;
    return s.settings;
}

std::optional<bool> env_dark() {
    // An unrecognised word counts as none and falls through: ZOX_APPEARANCE=Dark with
    // ZOX_THEME=light gives false.
    if (auto a = word("ZOX_APPEARANCE"))
        return a;
    return word("ZOX_THEME");
}

void start_appearance() {
    State &s = state();
    // Set before the watchers are installed, so a repeated or nested call adds no second set.
    if (std::exchange(s.started, true))
        return;
    s.sources.env = env_dark();
    // Read before the preference is overwritten below; afterwards it would return the decided
    // answer instead of the desktop's.
    s.sources.settings = pa::settings_prefer_dark();
    s.dark = decide_dark(s.sources);
    pa::set_settings_prefer_dark(s.dark);
    pa::watch_settings(
        [](bool dark) {
            state().sources.settings = dark;
            settle(true);
        },
        [](bool) {
            pa::post_main([] {
                if (auto &f = state().on_motion)
                    f();
            });
        });
    pa::watch_text_size([] {
        pa::post_main([] {
            if (auto &f = state().on_text_size)
                f();
        });
    });
    pa::watch_portal([](std::optional<bool> dark) {
        state().sources.portal = dark;
        settle(true);
    });
}

bool dark_mode() {
    start_appearance();
    return state().dark;
}

bool reduce_motion() {
    return !pa::settings_animations();
}

void set_appearance(zox_spec::Appearance appearance) {
    start_appearance();
    State &s = state();
    using zox_spec::Appearance;
    // System empties the override, which lets the environment, portal and GTK sources decide
    // again.
    s.sources.forced =
        appearance == Appearance::System ? std::nullopt : std::optional<bool>(appearance == Appearance::Dark);
    settle(false);
    // Tinted buttons take the new colours now and once more when the core's palette followed.
    refresh_tinted_soon();
}

void observe(std::function<void()> appearance_changed, std::function<void()> motion_changed) {
    State &s = state();
    s.on_appearance = std::move(appearance_changed);
    s.on_motion = std::move(motion_changed);
}

void observe_text_size(std::function<void()> text_size_changed) {
    state().on_text_size = std::move(text_size_changed);
}

Sources sources() {
    return state().sources;
}

} // namespace zox_toolkit_appkit::color
