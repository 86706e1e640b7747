// Runs start-up as the launch does and reports what it did: its log records,
// and whether the token was left in the environment for children.
#include "zox_script/record/player.h"
#include "zox_script/record/recorder.h"
#include "zox_script/server/init.h"

#include "zox_process/log/log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

class Printer : public zox_process::log::Logger {
public:
    void write(const zox_process::log::Record &r) override {
        std::printf("log %.*s\n", int(r.message.size()), r.message.data());
        std::fflush(stdout);
    }
};

} // namespace

int main() {
    // Playing before any user interface runs is refused, not a crash.
    if (std::getenv("ZOX_PROBE_PLAY")) {
        auto played = zox_script::record::play("flow:\n- tap: {id: a}\n");
        std::printf("play: %s\n", played ? "started" : played.error().c_str());
        return 0;
    }
    zox_process::log::set_logger(std::make_unique<Printer>());
    zox_process::log::set_max_level(zox_process::log::Level::Info);
    zox_script::init();
    std::printf("token in environment: %s\n", std::getenv("ZOXSCRIPT_TOKEN") ? "yes" : "no");
    std::printf("recording: %s, logging actions: %s\n", zox_script::record::is_recording() ? "yes" : "no",
                zox_script::record::is_logging_actions() ? "yes" : "no");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    return 0;
}
