#pragma once
// Dark mode, reduced motion and the text size on Linux. Dark mode, first
// answer wins: the appearance the application forced, ZOX_APPEARANCE then
// ZOX_THEME ("dark" or "light" exactly), the desktop portal's colour scheme,
// then GTK's dark-theme preference. GTK's widgets are kept on the same side
// through that preference.
#include "zox_spec/toolkit/app_services.h"

#include <functional>
#include <optional>

namespace zox_toolkit_appkit::color {

struct Sources {
    std::optional<bool> forced; // set_appearance
    std::optional<bool> env;
    std::optional<bool> portal;
    bool settings = false;
};
bool decide_dark(const Sources &sources);
// ZOX_APPEARANCE, else ZOX_THEME: "dark" true, "light" false, anything else none.
std::optional<bool> env_dark();

// Follows the desktop from now on (idempotent; main thread).
void start_appearance();
bool dark_mode();
bool reduce_motion();
void set_appearance(zox_spec::Appearance appearance);
// Run on a later turn of the main loop after dark mode or reduced motion
// changed (the shell tells the core to re-read them).
void observe(std::function<void()> appearance_changed, std::function<void()> motion_changed);

// Run on a later turn after GTK's text resolution or the desktop's text
// scaling changed (the shell has the core measure text again).
void observe_text_size(std::function<void()> text_size_changed);

// The sources as they stand (tests).
Sources sources();

} // namespace zox_toolkit_appkit::color
