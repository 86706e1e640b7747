#pragma once
// The application object over GtkApplication: one per process, its run loop,
// remote launches, keeping the process alive without windows, and main-loop
// timers for delayed jobs.
#include "platform/appkit/widget.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::appkit {

struct AppHooks {
    // The first activation starts the program; later ones are reopens.
    std::function<void(bool first)> activate;
    // URIs handed to this instance (by a second launch when unique).
    std::function<void(std::vector<std::string>)> open;
};

// Unique applications take files and URIs of later launches; tests run non-unique.
void app_create(std::string_view name, bool unique);
// Makes a font file's faces available to this process's text (fontconfig's
// application fonts); false when fontconfig takes none from the file.
bool register_font_file(const std::string &path);
bool app_exists();
// Registers with the session bus (when unique): true when another instance
// runs; this launch then forwards its files and URLs (app_open_uris or
// app_activate) and ends.
bool app_is_remote();
// Runs the loop without argv (GApplication would parse our own options).
int app_run(AppHooks hooks);
void app_quit();
bool app_quitting();
void app_hold();
void app_release();
// Delivers URIs as a second launch would.
void app_open_uris(const std::vector<std::string> &uris);
// Activates as the desktop does on a reopen.
void app_activate();
// Opens the URI with the desktop's handler.
void show_uri(std::string_view uri);
// Forgets the application after its loop ended (tests make several).
void app_forget();

// Runs the job on the main thread no earlier than ms from now, on a later
// loop turn even for 0, inside the panic guard.
void post_main_after(std::uint64_t ms, std::function<void()> job);
// Runs the job once the loop has nothing more urgent: posted jobs, events
// and due timers first.
void post_main_when_idle(std::function<void()> job);

} // namespace platform::appkit
