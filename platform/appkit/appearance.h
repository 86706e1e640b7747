#pragma once
// The desktop's appearance sources: GTK's settings (the dark-theme preference,
// whether animations are on, the text resolution), the desktop's text scaling
// and the desktop portal's colour scheme.
#include <functional>
#include <optional>

namespace platform::appkit {

bool settings_prefer_dark();
// Writes the flag only when it changes; the notify of our own write is not
// reported to the watcher.
void set_settings_prefer_dark(bool dark);
bool settings_animations();

// Called (on the main thread) when the preference or the animations setting
// changes; GTK notifies even when nothing changed, and those are dropped.
void watch_settings(std::function<void(bool dark)> on_dark,
                    std::function<void(bool animations)> on_animations);

// Called (on the main thread) when GTK's `gtk-xft-dpi` or the desktop's
// org.gnome.desktop.interface text-scaling-factor changes value; the latter
// only where its schema is installed. Replaces an earlier watcher.
void watch_text_size(std::function<void()> on_change);

// The portal's "color-scheme": 1 prefers dark, 2 light, 0 no preference.
// Reads it once and follows its SettingChanged signal; without a session bus
// or a portal nothing is ever reported.
void watch_portal(std::function<void(std::optional<bool> dark)> on_scheme);
// The preference a color-scheme value states.
std::optional<bool> scheme_dark(unsigned scheme);

} // namespace platform::appkit
