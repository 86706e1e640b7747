#pragma once
// Animation trees: leaves drive animated values with a spring, a decay or a
// timed curve, combined by delays, sequences, groups and repeats, advanced on a
// window's frame clock. Starting gives a Playing handle, a future of the outcome.
#include "zox_core/frame/frame.h"
#include "zox_core/motion/animated.h"
#include "zox_core/motion/spring.h"

#include "zox_async/future/future.h"
#include "zox_process/core/borrow_cell.h"
#include "zox_spec/anim/anim_spec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zox_core::motion {

enum class Status : std::uint8_t { Running = 0, Done = 1, Failed = 2 };

struct Step {
    Status status = Status::Running;
    double leftover = 0; // of dt, unused by a run that is done
};

class LeafRun {
public:
    virtual ~LeafRun() = default;
    virtual Step advance(double dt) = 0;
    virtual void release() = 0;
};

using Restore = std::function<void()>;

class Leaf {
public:
    virtual ~Leaf() = default;
    // Claims the value and starts; null when the value's signals are gone.
    virtual std::unique_ptr<LeafRun> begin() = 0;
    // Puts the value where the leaf would end.
    virtual void finish() = 0;
    virtual bool endless() const = 0;
    // Puts the value and velocity back as they are now.
    virtual std::optional<Restore> snapshot() const = 0;
    virtual std::optional<frame::FrameClock> clock() const = 0;
};

class SpringLeaf final : public Leaf {
public:
    SpringLeaf(Animated value, double target, Spring spring)
        : value_(value), target_(target), spring_(spring) {}
    std::unique_ptr<LeafRun> begin() override;
    void finish() override;
    bool endless() const override { return false; }
    std::optional<Restore> snapshot() const override;
    std::optional<frame::FrameClock> clock() const override { return std::nullopt; }

private:
    Animated value_;
    double target_;
    Spring spring_;
};

class DecayLeaf final : public Leaf {
public:
    DecayLeaf(Animated value, double rate) : value_(value), rate_(rate) {}
    std::unique_ptr<LeafRun> begin() override;
    void finish() override;
    bool endless() const override { return false; }
    std::optional<Restore> snapshot() const override;
    std::optional<frame::FrameClock> clock() const override { return std::nullopt; }

private:
    Animated value_;
    double rate_;
};

// The drive callback with its re-entrancy mark.
struct Drive {
    std::function<void(const zox_spec::AnimSample &)> fn;
    bool running = false;
    // Skipped when already running.
    void call(const zox_spec::AnimSample &sample);
};

class DriveLeaf final : public Leaf {
public:
    DriveLeaf(zox_spec::AnimSpec spec, std::shared_ptr<Drive> drive)
        : spec_(spec), drive_(std::move(drive)) {}
    std::unique_ptr<LeafRun> begin() override;
    void finish() override;
    // Only a spec that repeats forever never ends.
    bool endless() const override { return spec_.repeat == -1; }
    std::optional<Restore> snapshot() const override { return std::nullopt; }
    std::optional<frame::FrameClock> clock() const override { return std::nullopt; }

private:
    zox_spec::AnimSpec spec_;
    std::shared_ptr<Drive> drive_;
};

class Run;

struct Node {
    struct Delay {
        double seconds = 0;
    };
    struct Sequence {
        std::vector<Node> nodes;
    };
    struct Group {
        std::vector<Node> nodes;
    };
    struct Repeat {
        std::shared_ptr<const Node> body;
        std::optional<std::uint32_t> count; // none: forever
    };
    std::variant<std::shared_ptr<Leaf>, Delay, Sequence, Group, Repeat> kind;

    std::unique_ptr<Run> begin() const;
    void finish() const;
    // Every leaf in tree order.
    void leaves(const std::function<void(Leaf &)> &visit) const;
    bool endless() const;
};

// The running state, mirroring the tree; advanced in place.
class Run {
public:
    struct LeafR {
        std::unique_ptr<LeafRun> run;
    };
    struct DelayR {
        double remaining = 0;
    };
    struct SequenceR {
        std::vector<Node> nodes;
        std::size_t index = 0;
        std::unique_ptr<Run> current;
    };
    struct Child {
        std::unique_ptr<Run> run;
        bool done = false;
    };
    struct GroupR {
        std::vector<Child> children;
    };
    struct RepeatR {
        std::shared_ptr<const Node> body;
        std::unique_ptr<Run> run;
        std::optional<std::uint32_t> count;
        std::uint32_t passes = 0;
    };
    using Kind = std::variant<LeafR, DelayR, SequenceR, GroupR, RepeatR>;

    explicit Run(Kind kind) : kind_(std::move(kind)) {}
    // A NaN or negative dt counts as 0.
    Step advance(double dt);
    void release();

    std::uint32_t passes() const;

private:
    Kind kind_;
};

enum class Outcome : std::uint8_t { Finished = 0, Stopped = 1 };

// One started animation.
struct Shared {
    zox_process::BorrowCell<std::optional<Run>> run; // absent once released
    zox_process::BorrowCell<frame::FrameHandle> subscription;
    std::vector<Restore> restores;
    zox_process::BorrowCell<std::vector<zox_async::Waker>> wakers;
    zox_process::BorrowCell<std::vector<std::function<void(Outcome)>>> callbacks;
    std::optional<Outcome> outcome; // absent while playing

    // Stores the first outcome and cleans up; later ends are ignored.
    void end(Outcome o);
    // Once decided and the run is not in use: releases the run, cancels the frames,
    // wakes the waiting tasks and calls each completion callback once.
    void cleanup();
};

class Playing final : public zox_async::Future<Outcome> {
public:
    explicit Playing(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    zox_async::Poll<Outcome> poll(zox_async::Context &cx) override;
    // Answers whether it was still playing.
    bool stop() const;
    // Stops, then puts every value and velocity back as they were at the start.
    void reset() const;
    std::optional<Outcome> outcome() const { return shared_->outcome; }
    // Called once with the outcome; at once when it is already decided.
    void on_end(std::function<void(Outcome)> callback) const;
    // "Playing { outcome: None }", "Playing { outcome: Some(Finished) }".
    std::string debug() const;

private:
    std::shared_ptr<Shared> shared_;
};

// Stops its animation when destroyed.
class Guard {
public:
    explicit Guard(Playing playing) : playing_(std::move(playing)) {}
    Guard(Guard &&other) noexcept : playing_(std::exchange(other.playing_, std::nullopt)) {}
    Guard &operator=(Guard &&) = delete;
    Guard(const Guard &) = delete;
    ~Guard();
    const Playing &playing() const { return *playing_; }

private:
    std::optional<Playing> playing_;
};

class Animation {
public:
    explicit Animation(Node node) : node_(std::move(node)) {}
    static Animation leaf(std::shared_ptr<Leaf> leaf) { return Animation(Node{std::move(leaf)}); }
    static Animation spring(Animated value, Spring spring, double target);
    static Animation decay(Animated value, double rate);
    static Animation drive(zox_spec::AnimSpec spec, std::function<void(const zox_spec::AnimSample &)> fn);
    static Animation delay(double seconds) { return Animation(Node{Node::Delay{seconds}}); }
    static Animation sequence(std::vector<Animation> items);
    static Animation group(std::vector<Animation> items);

    Animation repeat(std::uint32_t n) const;
    Animation looped() const;
    bool is_endless() const { return node_.endless(); }
    void jump_to_end() const;
    // On the first clock a leaf gives, else the default clock.
    Playing start() const;
    Playing start_on(frame::FrameClock clock) const;
    const Node &node() const { return node_; }

private:
    Node node_;
};

// The window of the page being built, else the window being built, else the main window.
frame::FrameClock default_clock();

} // namespace zox_core::motion
