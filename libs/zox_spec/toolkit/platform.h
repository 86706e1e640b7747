#pragma once
// The backend's run loop and main-thread queue.
#include "zox_spec/support/window_options.h"
#include "zox_spec/toolkit/native_view.h"

#include <cstdint>
#include <functional>

namespace zox_spec {

class Toolkit;

using MainJob = std::move_only_function<void()>;
// Called once on the main thread when the main window exists.
using ReadyCallback =
    std::move_only_function<void(Toolkit &toolkit, NativeView content, double width, double height)>;

class Platform {
public:
    virtual ~Platform() = default;

    // Runs the job on the main thread later. Both may be called from any thread:
    // the reactive runtime's main-thread posters forward to them.
    virtual void post(MainJob job) = 0;
    virtual void post_delayed(std::uint64_t delay_ms, MainJob job) = 0;
    // Starts the application and its run loop; returns when the loop ends.
    virtual void run(Toolkit &toolkit, const WindowOptions &options, ReadyCallback ready) = 0;
};

} // namespace zox_spec
