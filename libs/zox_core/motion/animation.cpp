/*
 * Plays trees of animations against a frame clock. An Animation wraps a Node tree, the reusable
 * description; Node::begin turns it into a Run tree that holds the progress of one playback. Each
 * frame the subscription made in start_on advances the root Run, and time left over when one part
 * ends is handed to the next. Shared holds the run, the subscription, the waiters and the outcome,
 * and Playing is the caller's handle to it. The first outcome set is final, and cleanup then
 * releases the run and tells the waiters.
 */
#include "zox_core/motion/animation.h"

#include "zox_core/motion/reduce_motion.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/toolbar/toolbar.h"

#include "zox_process/ffi_guard/contain.h"
#include "zox_reactive/batch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zox_core::motion {

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;
// Limits how many passes in a row of an endless repeat may use no time within one frame, so that
// such a loop cannot hang the thread.
constexpr int kEmptyPassesPerFrame = 64;

// Value and velocity, untracked; nothing when either is gone.
std::optional<MotionState> read_state(const Animated &a) {
    return zox_reactive::untrack([&]() -> std::optional<MotionState> {
        std::optional<double> v = a.value_signal().try_with([](double x) { return x; });
        std::optional<double> w = a.velocity_signal().try_with([](double x) { return x; });
        if (!v || !w)
            return std::nullopt;
        return MotionState{*v, *w};
    });
}

bool gone(const Animated &a) {
    return !a.value_signal().is_alive() || !a.velocity_signal().is_alive() || !a.slot_signal().is_alive();
}

// Takes the state now and writes it back when the returned function is called. The captured
// Animated is a handle to the same signals, not a copy of the number. Ownership is untouched, so a
// running animation has to be stopped first, as Playing::reset does.
Restore restore_of(const Animated &a) {
    std::optional<MotionState> now = read_state(a);
    return [a, now] {
        if (!now)
            return;
        a.value_signal().set_if_changed(now->position);
        a.velocity_signal().set_if_changed(now->velocity);
    };
}

void release_value(const Animated &a, std::uint64_t token) {
    // A run that lost the value must leave the flag alone, since it now speaks for the newer
    // owner.
    if (a.owned_by(token))
        a.animating_signal().set_if_changed(false);
}

class SpringRun final : public LeafRun {
public:
    SpringRun(Animated value, std::uint64_t token, double target, Spring spring, double pos_tol,
              double vel_tol)
        : value_(value), token_(token), target_(target), spring_(spring), pos_tol_(pos_tol),
          vel_tol_(vel_tol) {}

    Step advance(double dt) override {
        // Checked before ownership, because owned_by also answers false for a disposed slot and
        // the run would then report Done instead of Failed.
        if (gone(value_))
            return {Status::Failed, 0};
        if (!value_.owned_by(token_))
            return {Status::Done, 0}; // a newer claim took the value over
        std::optional<MotionState> s = read_state(value_);
        if (!s)
            return {Status::Failed, 0};
        spring_.step(*s, target_, dt);
        // Both position and speed must be within tolerance to stop: a spring that crosses its
        // target at speed is near it but not at rest.
        if (std::abs(s->position - target_) >= pos_tol_ || std::abs(s->velocity) >= vel_tol_) {
            value_.value_signal().set_if_changed(s->position);
            value_.velocity_signal().set_if_changed(s->velocity);
            return {Status::Running, 0};
        }
        // Lands exactly on the target, removing the remainder that the tolerance allowed. No
        // leftover is reported, so a following animation starts with zero time in this frame.
        value_.value_signal().set_if_changed(target_);
        value_.velocity_signal().set_if_changed(0.0);
        release_value(value_, token_);
        return {Status::Done, 0};
    }
    void release() override { release_value(value_, token_); }

private:
    Animated value_;
    std::uint64_t token_;
    double target_;
    Spring spring_;
    double pos_tol_;
    double vel_tol_;
};

class DecayRun final : public LeafRun {
public:
    DecayRun(Animated value, std::uint64_t token, double rate) : value_(value), token_(token), rate_(rate) {}

    Step advance(double dt) override {
        if (gone(value_))
            return {Status::Failed, 0};
        if (!value_.owned_by(token_))
            return {Status::Done, 0};
        std::optional<MotionState> s = read_state(value_);
        if (!s)
            return {Status::Failed, 0};
        Decay{rate_}.step(*s, dt);
        value_.value_signal().set_if_changed(s->position);
        // Decay ends once the speed is below 1 unit per second. The position stays where this step
        // put it, and only the velocity is set to 0.
        if (std::abs(s->velocity) >= 1.0) {
            value_.velocity_signal().set_if_changed(s->velocity);
            return {Status::Running, 0};
        }
        value_.velocity_signal().set_if_changed(0.0);
        release_value(value_, token_);
        return {Status::Done, 0};
    }
    void release() override { release_value(value_, token_); }

private:
    Animated value_;
    std::uint64_t token_;
    double rate_;
};

// End of the last pass in seconds: the delay once, then one pass more than the repeat count. Delay
// 100, duration 200 and repeat 2 give (100 + 3 * 200) / 1000 = 0.7. The conversion to double comes
// before the arithmetic, so large values do not overflow an integer.
double spec_end_secs(const zox_spec::AnimSpec &spec) {
    return (double(spec.delay_ms) + (double(spec.repeat) + 1.0) * double(spec.duration_ms)) / 1000.0;
}

class DriveRun final : public LeafRun {
public:
    DriveRun(zox_spec::AnimSpec spec, std::shared_ptr<Drive> drive) : spec_(spec), drive_(std::move(drive)) {}

    Step advance(double dt) override {
        elapsed_ += dt;
        zox_spec::AnimSample sample = spec_.sample(elapsed_);
        drive_->call(sample);
        if (!sample.finished)
            return {Status::Running, 0};
        // The time past the end goes to whatever follows: an end at 0.7 reached with 0.71 elapsed
        // leaves 0.01. The clamp keeps it between zero and this frame's time.
        return {Status::Done, std::clamp(elapsed_ - spec_end_secs(spec_), 0.0, dt)};
    }
    void release() override {}

private:
    zox_spec::AnimSpec spec_;
    std::shared_ptr<Drive> drive_;
    double elapsed_ = 0;
};

std::unique_ptr<Run> make_run(Run::Kind kind) {
    return std::make_unique<Run>(std::move(kind));
}

} // namespace

// Leaves

std::unique_ptr<LeafRun> SpringLeaf::begin() {
    std::optional<MotionState> s = read_state(value_);
    if (!s)
        return nullptr;
    // From here an older run on the same value finds its token stale and ends at its next advance.
    // The state was read first, so the new spring starts from the position and velocity the old
    // run left.
    std::optional<std::uint64_t> token = value_.claim(target_);
    if (!token)
        return nullptr;
    value_.animating_signal().set_if_changed(true);
    // A NaN mass or stiffness counts as the floor, as the spring step does.
    double k = std::isnan(spring_.stiffness) ? 1e-6 : std::max(spring_.stiffness, 1e-6);
    double m = std::isnan(spring_.mass) ? 1e-6 : std::max(spring_.mass, 1e-6);
    double omega = std::sqrt(k / m);
    // The scale of the motion: the larger of the distance to go and the distance the starting
    // speed is worth. The tolerances are a thousandth of it: distance 100 at rest with stiffness
    // 100 and mass 1 gives omega 10, a position tolerance of 0.1 and a velocity tolerance of 1.
    // kEpsilon keeps them above zero when the span is 0, as the run's >= test would otherwise hold
    // forever.
    double span = std::max(std::abs(target_ - s->position), std::abs(s->velocity) / omega);
    return std::make_unique<SpringRun>(value_, *token, target_, spring_, std::max(span * 0.001, kEpsilon),
                                       std::max(omega * span * 0.001, kEpsilon));
}

void SpringLeaf::finish() {
    // Animated::set claims the value as well, so a run still driving it is displaced.
    value_.set(target_);
}

std::optional<Restore> SpringLeaf::snapshot() const {
    return restore_of(value_);
}

std::unique_ptr<LeafRun> DecayLeaf::begin() {
    std::optional<MotionState> s = read_state(value_);
    std::optional<double> rest;
    // The resting point follows from the current state and is recorded as the claim's destination.
    if (s)
        rest = Decay{rate_}.rest(s->position, s->velocity);
    std::optional<std::uint64_t> token = value_.claim(rest);
    if (!s || !token)
        return nullptr;
    value_.animating_signal().set_if_changed(true);
    return std::make_unique<DecayRun>(value_, *token, rate_);
}

void DecayLeaf::finish() {
    std::optional<MotionState> s = read_state(value_);
    if (!s)
        return;
    // Computed before the velocity is cleared, since the resting point depends on it.
    double rest = Decay{rate_}.rest(s->position, s->velocity);
    (void)value_.claim(rest);
    value_.value_signal().set_if_changed(rest);
    value_.velocity_signal().set_if_changed(0.0);
    value_.animating_signal().set_if_changed(false);
}

std::optional<Restore> DecayLeaf::snapshot() const {
    return restore_of(value_);
}

void Drive::call(const zox_spec::AnimSample &sample) {
    // A call made while the function is still running is dropped, so a callback that triggers its
    // own animation does not recurse.
    if (running || !fn)
        return;
    running = true;
    // Clears the flag on scope exit, so an exception from the function does not leave the drive
    // blocked.
    struct Clear {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{running};
    fn(sample);
}

std::unique_ptr<LeafRun> DriveLeaf::begin() {
    // Runs from one leaf share the Drive but count their own elapsed time from zero.
    return std::make_unique<DriveRun>(spec_, drive_);
}

void DriveLeaf::finish() {
    // An endless spec (repeat -1) has no end time, so the sample at 0 stands in for it. The sample
    // is marked finished below whatever the spec itself answers.
    double at = spec_.repeat == -1 ? 0.0 : spec_end_secs(spec_);
    zox_spec::AnimSample sample = spec_.sample(at);
    sample.finished = true;
    drive_->call(sample);
}

// Tree walks

std::unique_ptr<Run> Node::begin() const {
    struct Visit {
        std::unique_ptr<Run> operator()(const std::shared_ptr<Leaf> &leaf) const {
            std::unique_ptr<LeafRun> run = leaf->begin();
            return run ? make_run(Run::LeafR{std::move(run)}) : nullptr;
        }
        std::unique_ptr<Run> operator()(const Delay &d) const { return make_run(Run::DelayR{d.seconds}); }
        std::unique_ptr<Run> operator()(const Sequence &s) const {
            // Only the first node begins here. Later ones begin when reached, so they read the
            // values their predecessors left and claim them only then.
            Run::SequenceR seq{s.nodes, 0, nullptr};
            if (!seq.nodes.empty()) {
                seq.current = seq.nodes.front().begin();
                if (!seq.current)
                    return nullptr;
            }
            return make_run(std::move(seq));
        }
        std::unique_ptr<Run> operator()(const Group &g) const {
            Run::GroupR group;
            group.children.reserve(g.nodes.size());
            for (const Node &child : g.nodes) {
                std::unique_ptr<Run> run = child.begin();
                if (!run) {
                    // The children already begun have claimed their values and raised the
                    // animating flags; releasing them lowers the flags again.
                    for (Run::Child &c : group.children)
                        c.run->release();
                    return nullptr;
                }
                group.children.push_back({std::move(run), false});
            }
            return make_run(std::move(group));
        }
        std::unique_ptr<Run> operator()(const Repeat &r) const {
            // Zero passes become an empty delay, which is done at the first advance and passes the
            // whole frame time on. An endless repeat has no count and does not match this test.
            if (r.count == 0u)
                return make_run(Run::DelayR{0});
            std::unique_ptr<Run> body = r.body->begin();
            if (!body)
                return nullptr;
            return make_run(Run::RepeatR{r.body, std::move(body), r.count, 0});
        }
    };
    return std::visit(Visit{}, kind);
}

void Node::finish() const {
    struct Visit {
        void operator()(const std::shared_ptr<Leaf> &leaf) const { leaf->finish(); }
        void operator()(const Delay &) const {}
        void operator()(const Sequence &s) const {
            // Runs in order, so when several nodes drive the same value the last one decides where
            // it ends.
            for (const Node &n : s.nodes)
                n.finish();
        }
        void operator()(const Group &g) const {
            for (const Node &n : g.nodes)
                n.finish();
        }
        void operator()(const Repeat &r) const {
            // One finish stands for all passes, whatever the count, and also for an endless
            // repeat.
            if (r.count != 0u)
                r.body->finish();
        }
    };
    std::visit(Visit{}, kind);
}

// Calls visit for the leaves in tree order. A repeat's body is visited once, even with a count of
// 0.
void Node::leaves(const std::function<void(Leaf &)> &visit) const {
    struct Visit {
        const std::function<void(Leaf &)> &f;
        void operator()(const std::shared_ptr<Leaf> &leaf) const { f(*leaf); }
        void operator()(const Delay &) const {}
        void operator()(const Sequence &s) const {
            for (const Node &n : s.nodes)
                n.leaves(f);
        }
        void operator()(const Group &g) const {
            for (const Node &n : g.nodes)
                n.leaves(f);
        }
        void operator()(const Repeat &r) const { r.body->leaves(f); }
    };
    std::visit(Visit{visit}, kind);
}

bool Node::endless() const {
    struct Visit {
        bool operator()(const std::shared_ptr<Leaf> &leaf) const { return leaf->endless(); }
        bool operator()(const Delay &) const { return false; }
        bool operator()(const Sequence &s) const {
            return std::any_of(s.nodes.begin(), s.nodes.end(), [](const Node &n) { return n.endless(); });
        }
        bool operator()(const Group &g) const {
            return std::any_of(g.nodes.begin(), g.nodes.end(), [](const Node &n) { return n.endless(); });
        }
        bool operator()(const Repeat &r) const {
            if (!r.count)
                return true;
            // Zero passes of an endless body still end at once.
            return *r.count != 0 && r.body->endless();
        }
    };
    return std::visit(Visit{}, kind);
}

// Running

Step Run::advance(double dt) {
    // Written as a negated comparison because NaN fails every ordering test and so lands here too.
    if (!(dt > 0))
        dt = 0; // NaN or negative: no time passed
    struct Visit {
        double dt;
        Step operator()(LeafR &l) const { return l.run->advance(dt); }
        Step operator()(DelayR &d) const {
            d.remaining -= dt;
            if (d.remaining > 0)
                return {Status::Running, 0};
            // Below zero, remaining is the overshoot: 0.010 left and a step of 0.016 give -0.006,
            // so 0.006 is handed on. The min keeps the leftover within this frame's time.
            return {Status::Done, std::min(dt, -d.remaining)};
        }
        Step operator()(SequenceR &s) const {
            // An empty sequence uses no time.
            if (!s.current)
                return {Status::Done, dt};
            Step step = s.current->advance(dt);
            // Several short nodes can end within one frame, each getting what the previous one
            // left. The last node's step is returned as it is, so its leftover reaches the
            // enclosing run.
            while (step.status == Status::Done) {
                if (s.index + 1 >= s.nodes.size())
                    return step;
                ++s.index;
                std::unique_ptr<Run> next = s.nodes[s.index].begin();
                if (!next)
                    return {Status::Failed, 0};
                s.current = std::move(next);
                step = s.current->advance(step.leftover);
            }
            return step;
        }
        Step operator()(GroupR &g) const {
            // The group ends with its slowest child, so the smallest leftover counts: children
            // that leave 0.010 and 0.004 of a 0.016 frame make the group leave 0.004. Children
            // that finished in earlier frames are skipped and do not lower it. An empty group
            // hands on the full time.
            double leftover = dt;
            bool all = true;
            for (Child &c : g.children) {
                if (c.done)
                    continue;
                Step step = c.run->advance(dt);
                if (step.status == Status::Failed)
                    return {Status::Failed, 0};
                if (step.status == Status::Done) {
                    c.done = true;
                    leftover = std::min(leftover, step.leftover);
                } else {
                    all = false;
                }
            }
            return all ? Step{Status::Done, leftover} : Step{Status::Running, 0};
        }
        Step operator()(RepeatR &r) const {
            double handed = dt;
            Step step = r.run->advance(handed);
            int empty = 0;
            while (step.status == Status::Done) {
                // Stops at the maximum instead of wrapping to 0, which matters for a loop that
                // runs without end.
                if (r.passes != std::numeric_limits<std::uint32_t>::max())
                    ++r.passes;
                if (r.count && r.passes >= *r.count)
                    return step;
                std::unique_ptr<Run> fresh = r.body->begin();
                if (!fresh)
                    return {Status::Failed, 0};
                r.run = std::move(fresh);
                // The fresh pass has already begun and claimed its values; it only waits for time.
                if (step.leftover <= 0)
                    return {Status::Running, 0}; // the next pass starts next frame
                if (!r.count) {
                    // A leftover as large as the time handed in means the pass took none. A pass
                    // that does take time resets the tally. Counted repeats need no such limit,
                    // since passes reaches the count and ends them.
                    empty = step.leftover >= handed ? empty + 1 : 0;
                    if (empty >= kEmptyPassesPerFrame)
                        return {Status::Running, 0};
                }
                handed = step.leftover;
                step = r.run->advance(handed);
            }
            return step;
        }
    };
    return std::visit(Visit{dt}, kind_);
}

void Run::release() {
    struct Visit {
        void operator()(LeafR &l) const { l.run->release(); }
        void operator()(DelayR &) const {}
        // Only the current node has anything to release: earlier ones are done and later ones have
        // not begun.
        void operator()(SequenceR &s) const {
            if (s.current)
                s.current->release();
        }
        void operator()(GroupR &g) const {
            // Children that are done were released when they ended or had lost their value.
            for (Child &c : g.children)
                if (!c.done)
                    c.run->release();
        }
        void operator()(RepeatR &r) const { r.run->release(); }
    };
    std::visit(Visit{}, kind_);
}

std::uint32_t Run::passes() const {
    const RepeatR *r = std::get_if<RepeatR>(&kind_);
    return r ? r->passes : 0;
}

// Ending

void Shared::end(Outcome o) {
    if (outcome)
        return;
    outcome = o;
    cleanup();
}

void Shared::cleanup() {
    // A borrowed run means the end was decided from inside its own advance, for example by a
    // callback that calls stop. The run cannot be taken then, so the frame subscription calls
    // cleanup again once the advance returns.
    if (!outcome || run.is_borrowed())
        return;
    std::optional<Run> taken =
        run.with_mut([](std::optional<Run> &r) { return std::exchange(r, std::nullopt); });
    if (taken)
        zox_reactive::batch([&] { taken->release(); });
    // The handle is moved out before cancelling, so its cell is not borrowed meanwhile. The frame
    // callback holds a reference to this object, which the cancel lets go of.
    frame::FrameHandle handle = subscription.with_mut([](frame::FrameHandle &h) { return std::move(h); });
    handle.cancel();
    // Wakers and callbacks are taken out before they are called. They may then use the handle
    // again without meeting a borrowed cell, and a second cleanup finds empty lists and notifies
    // nobody twice.
    std::vector<zox_async::Waker> woken =
        wakers.with_mut([](std::vector<zox_async::Waker> &w) { return std::exchange(w, {}); });
    for (const zox_async::Waker &w : woken)
        w.wake();
    std::vector<std::function<void(Outcome)>> calls =
        callbacks.with_mut([](std::vector<std::function<void(Outcome)>> &c) { return std::exchange(c, {}); });
    for (auto &call : calls)
        call(*outcome);
}

// The handle

zox_async::Poll<Outcome> Playing::poll(zox_async::Context &cx) {
    if (shared_->outcome)
        return zox_async::Poll<Outcome>::ready(*shared_->outcome);
    shared_->wakers.with_mut([&](std::vector<zox_async::Waker> &w) {
        // Repeated polls from the same task store its waker once.
        for (const zox_async::Waker &stored : w)
            if (stored.will_wake(cx.waker()))
                return;
        w.push_back(cx.waker());
    });
    return zox_async::Poll<Outcome>::pending();
}

bool Playing::stop() const {
    if (shared_->outcome)
        return false;
    shared_->end(Outcome::Stopped);
    return true;
}

void Playing::reset() const {
    // Stopping comes first so that no later frame writes over the restored state. The restore also
    // happens when the animation had already ended.
    stop();
    zox_reactive::batch([&] {
        for (const Restore &r : shared_->restores)
            r();
    });
}

void Playing::on_end(std::function<void(Outcome)> callback) const {
    // With the outcome already known the callback runs at once, inside this call.
    if (shared_->outcome) {
        callback(*shared_->outcome);
        return;
    }
    shared_->callbacks.with_mut(
        [&](std::vector<std::function<void(Outcome)>> &c) { c.push_back(std::move(callback)); });
}

std::string Playing::debug() const {
    if (!shared_->outcome)
        return "Playing { outcome: None }";
    return *shared_->outcome == Outcome::Finished ? "Playing { outcome: Some(Finished) }"
                                                  : "Playing { outcome: Some(Stopped) }";
}

Guard::~Guard() {
    // Stopping writes signals and runs callbacks: never during thread teardown,
    // and never letting a panic out of a destructor.
    if (!playing_ || tls_gone() || !frame::alive())
        return;
    zox_process::ffi_guard::contain([&] { (void)playing_->stop(); });
}

// Building and starting

namespace {
std::vector<Node> nodes_of(std::vector<Animation> items) {
    std::vector<Node> nodes;
    nodes.reserve(items.size());
    for (Animation &a : items)
        nodes.push_back(a.node());
    return nodes;
}
} // namespace

// Building does not touch the value: it is read and claimed when the animation begins, so the same
// Animation can be started again from wherever the value is.
Animation Animation::spring(Animated value, Spring spring, double target) {
    return leaf(std::make_shared<SpringLeaf>(value, target, spring));
}

Animation Animation::decay(Animated value, double rate) {
    return leaf(std::make_shared<DecayLeaf>(value, rate));
}

Animation Animation::drive(zox_spec::AnimSpec spec, std::function<void(const zox_spec::AnimSample &)> fn) {
    return leaf(std::make_shared<DriveLeaf>(spec, std::make_shared<Drive>(Drive{std::move(fn), false})));
}

Animation Animation::sequence(std::vector<Animation> items) {
    return Animation(Node{Node::Sequence{nodes_of(std::move(items))}});
}

Animation Animation::group(std::vector<Animation> items) {
    return Animation(Node{Node::Group{nodes_of(std::move(items))}});
}

// Wraps a copy of the tree, leaving this animation as it was; looped does the same with no count.
Animation Animation::repeat(std::uint32_t n) const {
    return Animation(Node{Node::Repeat{std::make_shared<const Node>(node_), n}});
}

Animation Animation::looped() const {
    return Animation(Node{Node::Repeat{std::make_shared<const Node>(node_), std::nullopt}});
}

void Animation::jump_to_end() const {
    zox_reactive::batch([&] { node_.finish(); });
}

// Prefers the window of the current toolbar page and falls back to the current clock.
frame::FrameClock default_clock() {
    if (std::optional<RNode> window = toolbar::current_page_window())
        return frame::FrameClock(*window);
    return frame::FrameClock::current();
}

Playing Animation::start() const {
    std::optional<frame::FrameClock> clock;
    node_.leaves([&](Leaf &leaf) {
        // The first leaf in tree order that offers a clock decides for the whole tree.
        if (!clock)
            clock = leaf.clock();
    });
    return start_on(clock ? *clock : default_clock());
}

Playing Animation::start_on(frame::FrameClock clock) const {
    auto shared = std::make_shared<Shared>();
    // Snapshots are taken before anything moves, including the jump for reduced motion, so reset
    // returns to the state before the start.
    node_.leaves([&](Leaf &leaf) {
        if (std::optional<Restore> r = leaf.snapshot())
            shared->restores.push_back(std::move(*r));
    });
    const bool endless = node_.endless();
    // Endless animations are exempt, as they have no end to jump to.
    if (!endless && reduce_motion_now()) {
        jump_to_end();
        shared->end(Outcome::Finished);
        return Playing(shared);
    }
    // Batched so that the claims and animating flags of the whole tree are published together.
    std::unique_ptr<Run> run = zox_reactive::batch([&] { return node_.begin(); });
    if (!run) {
        shared->end(Outcome::Stopped);
        return Playing(shared);
    }
    shared->run.with_mut([&](std::optional<Run> &r) { r.emplace(std::move(*run)); });
    Node node = node_;
    frame::FrameHandle handle = clock.subscribe([shared, node, endless](const frame::Frame &f) {
        std::shared_ptr<Shared> self = shared; // lives through this call even when cleanup drops us
        if (self->outcome)
            return frame::Control::Stop;
        // Reduced motion can be switched on during playback; the rest is then skipped. The leaves
        // are finished before the end is announced, so callbacks see the final values.
        if (!endless && reduce_motion_now()) {
            node.finish();
            self->end(Outcome::Finished);
            return frame::Control::Stop;
        }
        // A run that is borrowed here means this frame arrived inside another advance. Ending is
        // then only recorded, and the outer call completes the cleanup.
        if (self->run.is_borrowed() ||
            !self->run.with([](const std::optional<Run> &r) { return r.has_value(); })) {
            self->end(Outcome::Stopped);
            return frame::Control::Stop;
        }
        Step step = self->run.with_mut([&](std::optional<Run> &r) { return r->advance(f.delta.count()); });
        if (self->outcome) {
            self->cleanup(); // decided during the advance
            return frame::Control::Stop;
        }
        if (step.status == Status::Running)
            return frame::Control::Continue;
        // Failed, such as a value disposed during playback, is reported as Stopped.
        self->end(step.status == Status::Done ? Outcome::Finished : Outcome::Stopped);
        return frame::Control::Stop;
    });
    frame::arm(clock.window());
    // If the end came before the handle was stored, cleanup found none to cancel, so it is
    // cancelled here. Otherwise Shared keeps it until the end.
    if (shared->outcome)
        handle.cancel();
    else
        shared->subscription.with_mut([&](frame::FrameHandle &h) { h = std::move(handle); });
    return Playing(shared);
}

} // namespace zox_core::motion
