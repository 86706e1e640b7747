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
    // URIs handed to this instance through the desktop's "open".
    std::function<void(std::vector<std::string>)> open;
    // A second launch's arguments (after the program name) and its working
    // folder, when unique; the answer is that launch's exit status, so it
    // ends only once this instance has taken them.
    std::function<int(std::vector<std::string> args, std::string cwd)> command_line;
};

// Unique applications take files and URIs of later launches; tests run non-unique.
void app_create(std::string_view name, bool unique);
// Makes a font file's faces available to this process's text (fontconfig's
// application fonts); false when fontconfig takes none from the file.
bool register_font_file(const std::string &path);
bool app_exists();
// Registers with the session bus (when unique): true when another instance
// runs; this launch then hands it its arguments (app_hand_off) and ends.
// Without a session bus every instance is the primary one.
bool app_is_remote();
// Sends the arguments to the running instance as this launch's command line
// and waits for its answer: the exit status for this launch (non-zero when
// the instance did not take them).
int app_hand_off(const std::vector<std::string> &args);
// Runs the loop. The program's own arguments never reach GApplication: the
// core reads them itself.
int app_run(AppHooks hooks);
void app_quit();
bool app_quitting();
void app_hold();
void app_release();
// Delivers URIs as the desktop's "open" does.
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
