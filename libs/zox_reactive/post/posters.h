#pragma once
// The two process-wide posters through which work reaches the main thread. The
// backend installs them once at launch; the first install wins.
#include <cstdint>
#include <functional>

namespace zox_reactive {

// A boxed one-shot closure that may be handed to another thread.
using MainJob = std::move_only_function<void()>;
// Arranges for the job to run on the main thread.
using MainPoster = std::function<void(MainJob)>;
// Runs the token on the main thread after the delay in milliseconds.
using DelayedPoster = std::function<void(std::uint32_t ms, MainJob token)>;

// Store f when no poster is installed yet; a later install is dropped.
void install_main_poster(MainPoster f);
void install_delayed_poster(DelayedPoster f);
// Whether the user-interface backend has started.
bool has_main_poster();

// Runs f on the main thread. Stops when no main poster is installed.
void on_main(MainJob f);
// Runs f on the main thread after ms milliseconds, together with every other
// due job of the thread, earliest first. Stops when no delayed poster is installed.
void on_main_delayed(std::uint32_t ms, MainJob f);

} // namespace zox_reactive
