#pragma once
// The script player: a YAML script played step by step on a thread of its
// own, each step handed to the main thread like a step from the endpoint.
#include "zox_script_protocol/format/script.h"
#include "zox_script_protocol/reply/reply.h"

#include "zox_reactive/signal.h"

#include <chrono>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_script::record {

// From the main thread. The steps run later; their replies are not reported.
std::expected<void, std::string> play(std::string_view yaml);
std::expected<void, std::string> play_with_delay(std::string_view yaml, double delay_secs);

void pause_playback();
void resume_playback();
void stop_playback();
bool is_playing();
bool is_paused();
zox_reactive::Signal<bool> playing_signal();
zox_reactive::Signal<bool> paused_signal();
void set_playing(bool on);
void set_paused(bool on);

struct ReplayOps {
    std::function<bool()> playing;
    std::function<bool()> paused;
    std::function<void(std::chrono::nanoseconds)> sleep;
    std::function<zox_script_protocol::Reply(const zox_script_protocol::Step &)> step;
};

// The playback loop: stop and pause are seen between steps, and inside the
// wait of a played `pause` step, in 50 ms slices.
void replay_steps(const zox_script_protocol::format::Script &script, std::chrono::nanoseconds delay,
                  const ReplayOps &ops);

} // namespace zox_script::record
