#pragma once
// The frame clock's per-thread state, kept in the core's state root.
#include "zox_core/tree/rnode.h"

#include "zox_spec/toolkit/frame_stamp.h"

#include "zox_process/core/borrow_cell.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace zox_core::frame {

using Duration = std::chrono::duration<double>;

// What a consumer receives on each frame.
struct Frame {
    Duration time{};                  // never earlier than the consumer's previous time
    Duration delta{};                 // zero on its first frame and after a resume
    std::optional<Duration> deadline; // the target presentation time, when usable
};

enum class Control : std::uint8_t { Continue, Stop };

using FrameFn = std::function<Control(const Frame &)>;
// A callback that is running counts as stopped when it is reached again.
struct Callback {
    FrameFn fn;
    bool running = false;
};

using Cancel = std::move_only_function<void()>;
using StampFn = std::move_only_function<void(zox_spec::FrameStamp)>;
// Asks the toolkit for one display frame of a window; answers how to cancel that request.
using Requester = std::shared_ptr<const std::function<Cancel(RNode window, StampFn frame)>>;

struct Consumer {
    RNode window;
    std::shared_ptr<Callback> callback;
    bool active = true;
    std::uint64_t epoch = 0;
    std::optional<double> last; // seconds
};

struct Source {
    Cancel cancel;
    std::uint64_t generation = 0;
    bool pending = false;
    bool ticking = false;
};

struct Driver {
    std::unordered_map<std::uint64_t, Consumer> consumers;
    std::uint64_t last_id = 0;
    std::unordered_map<RNode, Source> sources;
    Requester requester;
    bool suspended = false;
};

struct NativeCallbacks {
    std::unordered_map<std::uint64_t, StampFn> callbacks;
    std::uint64_t last_id = 0;
};

struct State {
    std::function<double()> time_source; // the frame time base when set, else the monotonic clock
    zox_process::BorrowCell<Driver> driver;
    zox_process::BorrowCell<std::optional<std::pair<double, double>>> stamps; // first, latest
    zox_process::BorrowCell<NativeCallbacks> natives;
};

} // namespace zox_core::frame
