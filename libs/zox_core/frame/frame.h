#pragma once
// The frame clock: per-window frame consumers, run in subscription order inside
// one reactive batch when the window's display frame arrives. A frame is asked
// for only while a window has an active consumer, at most one at a time, and
// none while the application is in the background.
#include "zox_core/frame/frame_state.h"

#include "zox_spec/event/app_state.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace zox_core::frame {

class FrameHandle;

// The clock of one window, named by its root.
class FrameClock {
public:
    explicit FrameClock(RNode window) : window_(window) {}
    // The window being built, else the main window.
    static FrameClock current();

    [[nodiscard]] FrameHandle subscribe(FrameFn callback) const;
    // Runs the callback once, on the next frame.
    void request(std::move_only_function<void(const Frame &)> callback) const;

    RNode window() const { return window_; }

private:
    RNode window_;
};

// Owns one subscription; dropping it cancels the subscription.
class FrameHandle {
public:
    FrameHandle() = default;
    explicit FrameHandle(std::uint64_t id) : id_(id) {}
    FrameHandle(FrameHandle &&other) noexcept : id_(std::exchange(other.id_, 0)) {}
    FrameHandle &operator=(FrameHandle &&other) noexcept;
    ~FrameHandle();

    void pause() const;
    void resume() const;
    void cancel();
    // The current reactive scope cancels the subscription when it is cleaned up.
    void in_scope();
    bool is_active() const;
    std::uint64_t id() const { return id_; }
    // Gives up ownership: the subscription lives on without a handle.
    std::uint64_t release();

private:
    std::uint64_t id_ = 0;
};

// The next frame of the current clock.
void request(std::move_only_function<void(const Frame &)> callback);

void set_active(std::uint64_t id, bool active);
// Asks for the window's next frame when it needs one.
void arm(RNode window);
// True stops all frames; false asks again for every window with an active consumer.
void suspend(bool suspended);
// Background phases stop frames, returning to the foreground resumes them.
void lifecycle(zox_spec::Lifecycle phase);
// Drops every consumer of a closed window and cancels its request.
void forget_window(RNode window);
// Drops every consumer and cancels every request, for a remount. Ids keep
// counting, so a handle left from the old tree names nothing of the next.
void forget_all();
void install_frame_requester(Requester requester);
// The requester over the thread's tree: the window root's view asks the toolkit
// for the frame, which comes back through the native callbacks.
Requester tree_frame_requester();

std::size_t frame_consumer_count();
// Whole seconds between the first and the latest frame seen on this thread.
std::optional<std::uint64_t> uptime_secs();
// The frame time base: gesture times and timers read it; tests steer it through set_time_source.
double now_secs();
// Replaces the frame time base on this thread (an empty function restores the monotonic clock);
// answers the one it replaces.
std::function<double()> set_time_source(std::function<double()> source);
// False while this thread's storage is torn down.
bool alive();

// The toolkit's frames come back by id.
namespace native {
std::uint64_t register_(StampFn callback);
// Runs and forgets the callback; an unknown id does nothing.
void deliver(std::uint64_t id, zox_spec::FrameStamp stamp);
// Forgets the callback without running it.
void cancel(std::uint64_t id);
} // namespace native

} // namespace zox_core::frame
