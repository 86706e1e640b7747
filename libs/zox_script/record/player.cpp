/*
 * Plays a parsed script on a detached thread and lets other threads pause, resume or stop it.
 * play_with_delay checks the request, takes a new generation number, sets the flags and starts the
 * thread, which runs replay_steps with real clocks and steps plugged in through ReplayOps. The
 * atomic flags are what the loop obeys; the signals are copies for the UI, written on the main
 * thread.
 */
#include "zox_script/record/player.h"

#include "zox_script/handoff/handoff.h"
#include "zox_script/record/recorder.h"

#include "zox_reactive/post/posters.h"

#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

namespace zox_script::record {

namespace {

using namespace std::chrono_literals;

std::atomic<bool> g_playing{false};
std::atomic<bool> g_paused{false};
// A stopped loop still finishing its step must neither go on nor clear the
// flags of a playback started after it.
std::atomic<std::uint64_t> g_generation{0};

// Held per thread; the setters reach the main thread's pair by way of mirror.
struct Signals {
    std::optional<zox_reactive::Signal<bool>> playing;
    std::optional<zox_reactive::Signal<bool>> paused;
};

// Creates the signal on first use, and again when the old one is no longer alive, so a caller gets
// a live one.
zox_reactive::Signal<bool> signal_in(std::optional<zox_reactive::Signal<bool>> &slot) {
    if (!slot || !slot->is_alive())
        slot = zox_reactive::Signal<bool>::global(false);
    return *slot;
}

Signals &signals() {
    thread_local Signals s;
    return s;
}

// The first argument picks the signal, playing or paused, and the second is its new value.
void mirror(bool playing_signal_wanted, bool on) {
    zox_reactive::on_main([playing_signal_wanted, on] {
        auto &s = signals();
        signal_in(playing_signal_wanted ? s.playing : s.paused).set_if_changed(on);
    });
}

bool has_main_poster() {
    return MainThread::reactive().has_poster();
}

} // namespace

// The flag is stored first and regardless of the poster, so is_playing is right at once while the
// signal follows later.
void set_playing(bool on) {
    g_playing.store(on);
    if (has_main_poster())
        mirror(true, on);
}

void set_paused(bool on) {
    g_paused.store(on);
    if (has_main_poster())
        mirror(false, on);
}

bool is_playing() {
    return g_playing.load();
}

bool is_paused() {
    return g_paused.load();
}

zox_reactive::Signal<bool> playing_signal() {
    return signal_in(signals().playing);
}

zox_reactive::Signal<bool> paused_signal() {
    return signal_in(signals().paused);
}

// Does nothing when no script plays, so a stray pause cannot hold up the next playback.
void pause_playback() {
    if (g_playing.load())
        set_paused(true);
}

void resume_playback() {
    if (g_playing.load())
        set_paused(false);
}

// The new generation makes the running loop's `mine` false for good, even if another playback sets
// g_playing again before that loop looks.
void stop_playback() {
    g_generation.fetch_add(1);
    set_playing(false);
    set_paused(false);
}

void replay_steps(const zox_script_protocol::format::Script &script, std::chrono::nanoseconds delay,
                  const ReplayOps &ops) {
    namespace s = zox_script_protocol::steps;
    bool first = true;
    for (const auto &entry : script.flow) {
        if (!ops.playing())
            return;
        // No delay comes before the first step. It is slept in one piece, so a stop is noticed
        // after it.
        if (!first && delay != 0ns)
            ops.sleep(delay);
        first = false;
        while (ops.paused() && ops.playing())
            ops.sleep(50ms);
        // The wait above also ends on a stop, which must not let one more step through.
        if (!ops.playing())
            return;
        zox_script_protocol::Reply reply = ops.step(entry.step);
        // The executor answers a pause at once; the player is who waits it out.
        if (const auto *pause = std::get_if<s::Pause>(&entry.step.value);
            pause && std::isfinite(pause->secs) && pause->secs > 0) {
            // The cap keeps the count within 64-bit nanoseconds: 1e9 seconds is 1e18 ns. A pause
            // of 0.125 s is slept as 50, 50 and 25 ms, with a check for a stop before each slice.
            auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::duration<double>(std::min(pause->secs, 1e9)));
            while (left > 0ns && ops.playing()) {
                auto slice = std::min<std::chrono::nanoseconds>(left, 50ms);
                ops.sleep(slice);
                left -= slice;
            }
        }
        if (!reply.ok && script.on_failure == zox_script_protocol::format::FailurePolicy::Stop)
            return;
    }
}

std::expected<void, std::string> play(std::string_view yaml) {
    return play_with_delay(yaml, 0.0);
}

// The checks come before any shared state is touched, so a refused call leaves the flags and the
// generation as they were.
std::expected<void, std::string> play_with_delay(std::string_view yaml, double delay_secs) {
    if (is_recording())
        return std::unexpected(std::string("cannot play while recording \u2014 stop the recording first"));
    if (g_playing.load())
        return std::unexpected(std::string("a script is already playing"));
    // The whole script with its failure policy, which the plain step list drops.
    auto script = zox_script_protocol::format::Script::from_yaml(yaml);
    if (!script)
        return std::unexpected(script.error().message);
    if (script->flow.empty())
        return std::unexpected(std::string("script has no steps to play"));
    if (!(delay_secs > 0.0))
        delay_secs = 0.0; // negative and NaN count as none
    if (delay_secs >= 18446744073709551616.0)
        return std::unexpected(std::string("a delay that long cannot be waited out"));
    // Long delays are cut to 9.2e9 seconds, as 9.2e18 ns still fits a signed 64-bit count, whose
    // limit is about 9.22e18. A delay of 1.5 becomes 1500000000 ns.
    const auto delay = std::chrono::nanoseconds(std::llround(std::min(delay_secs, 9.2e9) * 1e9));
    // Steps and signal writes go through the main thread's poster: none yet means no UI to play on.
    if (!has_main_poster())
        return std::unexpected(std::string("the app is still starting (its UI thread is not running yet)"));

    // Taken before playing is set, so an older loop cannot see the flag on while its own number is
    // still current.
    const std::uint64_t generation = g_generation.fetch_add(1) + 1;
    set_playing(true);
    set_paused(false);
    auto mine = [generation] { return g_playing.load() && g_generation.load() == generation; };
    try {
        std::thread([script = std::move(*script), delay, generation, mine] {
            ReplayOps ops{mine, [] { return g_paused.load(); },
                          [](std::chrono::nanoseconds d) { std::this_thread::sleep_for(d); },
                          [](const zox_script_protocol::Step &step) { return run_step_with_wait(step); }};
            replay_steps(script, delay, ops);
            // A loop that ran to its end clears the flags itself; one that was stopped or replaced
            // leaves them to whoever took over.
            if (g_generation.load() == generation) {
                set_playing(false);
                set_paused(false);
            }
        }).detach();
    } catch (const std::system_error &e) {
        set_playing(false);
        set_paused(false);
        return std::unexpected(std::string("could not start the playback thread: ") + e.what());
    }
    return {};
}

} // namespace zox_script::record
