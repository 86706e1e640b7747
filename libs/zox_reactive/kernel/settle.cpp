// The settle walk: brings the derived values under a node up to date, innermost
// first, on a stack of frames of its own rather than the call stack.
#include "zox_reactive/kernel/payload.h"
#include "zox_reactive/kernel/run.h"
#include "zox_reactive/kernel/runtime.h"

#include "zox_process/core/panic.h"

#include <bit>
#include <cstdint>
#include <source_location>
#include <utility>
#include <vector>

namespace zox_reactive::kernel {

namespace {

constexpr LinkIndex kStart{UINT32_MAX - 1}; // a settle frame that has not looked at its node yet

// A derived value that is still computing further down the walk: refreshing it
// now would start the same computation again, without end.
[[noreturn, gnu::cold, gnu::noinline]] void dependency_cycle(const std::source_location &site) {
    zox_process::panic("zox-reactive: derived value created at " + format_site(site) +
                       " depends on itself through another reactive node (a dependency cycle)");
}

} // namespace

void Runtime::grow_frames() {
    settle_frames_.resize(settle_frames_.empty() ? 64 : settle_frames_.size() * 2);
    frames_room_ = settle_frames_.size();
}

[[gnu::always_inline]] inline void Runtime::push_frame(NodeKey key) {
    if (frames_top_ == frames_room_) [[unlikely]]
        grow_frames();
    settle_frames_[frames_top_++] = {key, NodeKey::null(), kStart};
}

// One walk of settle(): its state and its longer steps, each inlined into it so
// that the state stays in registers. The runtime is held for the whole walk and
// given up only around user code (computations, and deleting what they
// replaced or left).
class Runtime::SettleWalk {
public:
    // Where a look at the frame on top leads.
    enum class Next { Pop, Scan, Changed, Compute, Cycle };
    // How the derived value of the frame just popped is brought up to date.
    enum class Way { Plain, Unentered, Other };

    [[gnu::always_inline]] SettleWalk(Runtime &rt, NodeKey root, bool reaction, std::vector<Payload *> &dead)
        : rt_(rt), base_(rt.frames_top_), scan_only_(reaction ? base_ : SIZE_MAX), dead_(dead),
          shape_(rt.graph_.shape) {
        if (rt.borrowed_) [[unlikely]]
            already_borrowed();
        rt.push_frame(root);
        rt.borrowed_ = true;
    }
    // Also on the way out of a panic.
    [[gnu::always_inline]] ~SettleWalk() {
        rt_.borrowed_ = false;
        if (computing_.body)
            computing_.body->unpin(); // a computation that panicked
        rt_.frames_top_ = base_;
    }
    SettleWalk(const SettleWalk &) = delete;
    SettleWalk &operator=(const SettleWalk &) = delete;

    // The steps, in the order settle() takes them.
    bool frames_left() const { return rt_.frames_top_ > base_; }
    [[gnu::always_inline]] inline Next look_at_top();
    [[gnu::always_inline]] inline Next scan();
    [[gnu::always_inline]] inline bool answered();
    [[noreturn, gnu::always_inline]] inline void cycle();
    [[gnu::always_inline]] inline Way start_computation();
    [[gnu::always_inline]] inline Node *compute_plain();
    [[gnu::always_inline]] inline bool climb(Node *computed);
    [[gnu::always_inline]] inline void store_unentered();
    [[gnu::always_inline]] inline void recompute();
    [[gnu::always_inline]] inline bool finish();

private:
    [[gnu::always_inline]] inline Next look_at_root();
    [[gnu::always_inline]] inline Next look_after_refresh();
    [[gnu::always_inline]] inline Next descend(Node &source, std::uint32_t flags);
    [[gnu::always_inline]] inline void enter_plain(NodeKey key, Node &node);
    [[gnu::always_inline]] inline void release();
    [[gnu::always_inline]] inline void retake();
    [[gnu::always_inline]] inline void drop_top();

    // A key no frame waits for (a frame that has not descended holds the null key).
    static constexpr NodeKey kNoneComputed{NodeIndex(UINT32_MAX - 1), 0};

    Runtime &rt_;
    const std::size_t base_; // the frames below are an outer walk's
    // The frame of a reaction at the root only scans its sources.
    const std::size_t scan_only_;
    bool answer_ = false;
    // A computation whose value compares and stores without user code: the walk
    // gives the runtime up for the computation alone and stores right after it.
    struct Computing {
        MemoBody *body = nullptr; // pinned while set
        NodeKey key;
        ScopeKey saved;
    } computing_;
    std::vector<Payload *> &dead_;
    MemoBody *finished_ = nullptr; // a body whose node went while it computed: unpinned outside
    bool leftovers_ = false;       // `finished_` or `dead_` holds something
    // The node just computed, which the frame on top usually waits for: no
    // second look-up of it.
    NodeKey computed_ = kNoneComputed;
    Node *computed_node_ = nullptr;
    // The graph's shape when the walk began (see the climb back up).
    const std::uint64_t shape_;
    // The computation just stored still has the top observer entry and its owner
    // current: a plain computation next takes them over in place.
    bool top_pending_ = false;
    NodeKey to_compute_; // for recompute()
    // The frame looked at, at `at_`, and its node; the link its scan is at, and
    // that link's source when there is one.
    std::size_t at_ = 0;
    SettleFrame *f_ = nullptr;
    Node *node_ = nullptr;
    LinkIndex i_ = kNoLink;
    NodeIndex src_ = kNoNode;
};

// Walks down from the root frame to the derived values it waits for and back up
// until everything is settled, without using the call stack for depth. Keys in
// frames were made by the runtime (or checked by the read that started the
// walk): their nodes are found by version alone. Its states:
//   (frame loop)   looks at the frame on top, and scans on through its sources
//                  when it may be up to date, descending into those that wait
//                  for a refresh. A frame found up to date is popped (the loop
//                  goes on); one whose source changed is popped and answers for
//                  a reaction's root (the loop goes on) or computes; a derived
//                  value found dirty computes; one already computing panics.
//   (compute)      a frame just popped whose derived value must be brought up to
//                  date: to plain_entered, plain or recompute, by how it computes.
//   plain_entered  computes and stores a plain computation (one whose value
//                  compares and stores without user code), and climbs to the
//                  frame below in place while that computes the same way; back
//                  to the frame loop.
//   plain          a plain computation made under a gone owner: set clean
//                  without computing; back to the frame loop.
//   recompute      any other derived value, through Runtime::recompute; back to
//                  the frame loop.
// When no frame is left, the walk is settled.
bool Runtime::settle(NodeKey root, bool reaction) {
    using Next = SettleWalk::Next;
    using Way = SettleWalk::Way;
    // Outside the walk: bury() takes its address, which would keep the walk's
    // own state out of registers.
    std::vector<Payload *> dead;
    SettleWalk walk(*this, root, reaction, dead);
    for (;;) {
        while (walk.frames_left()) {
            Next next = walk.look_at_top();
            if (next == Next::Scan)
                next = walk.scan();
            switch (next) {
            case Next::Pop:
            case Next::Scan: // scan() never gives it
                continue;
            case Next::Changed:
                if (walk.answered())
                    continue;
                break;
            case Next::Compute:
                break;
            case Next::Cycle:
                walk.cycle();
            }
            switch (walk.start_computation()) {
            case Way::Plain:
                goto plain_entered;
            case Way::Unentered:
                goto plain;
            case Way::Other:
                goto recompute;
            }
        }
        return walk.finish();
    plain_entered:
        while (walk.climb(walk.compute_plain())) {
        }
        continue;
    plain:
        walk.store_unentered();
        continue;
    recompute:
        walk.recompute();
    }
}

Runtime::SettleWalk::Next Runtime::SettleWalk::look_at_top() {
    Graph &graph = rt_.graph_;
    at_ = rt_.frames_top_ - 1;
    f_ = &rt_.settle_frames_[at_];
    src_ = kNoNode;
    if (f_->source.index == computed_.index && graph.shape == shape_) [[likely]] {
        // Back from the computation just stored, and no link was made or
        // dropped since the walk began: the frame's link and both its ends are
        // as they were (so the node computed is there too, in the slot the
        // frame names: no version to compare).
        node_ = &graph.at(f_->key.index);
        i_ = graph.links[f_->link].next_source;
        if (computed_node_->changed_at > node_->ran_at)
            return Next::Changed;
        if (i_ != kNoLink)
            src_ = graph.links[i_].source;
        return Next::Scan;
    }
    node_ = graph.get_made(f_->key);
    return f_->link == kStart ? look_at_root() : look_after_refresh();
}

// Only the root's frame: a frame pushed on the way down is looked at by the
// step that pushed it.
Runtime::SettleWalk::Next Runtime::SettleWalk::look_at_root() {
    if (!node_) {
        rt_.frames_top_ = at_;
        return Next::Pop;
    }
    if (at_ != scan_only_) {
        std::uint32_t flags = node_->flags;
        if (!(flags & flag::kDerived) || !(flags & (flag::kState | flag::kStale))) {
            rt_.frames_top_ = at_; // not derived, or up to date
            return Next::Pop;
        }
        if (flags & flag::kRunning)
            return Next::Cycle;
        if ((flags & flag::kStale) || NodeState(flags & flag::kState) == NodeState::Dirty) {
            rt_.frames_top_ = at_;
            return Next::Compute;
        }
    }
    i_ = node_->sources.head;
    src_ = node_->head_source;
    return Next::Scan;
}

// Back from refreshing the frame's source: user code ran, the links may have moved.
Runtime::SettleWalk::Next Runtime::SettleWalk::look_after_refresh() {
    Graph &graph = rt_.graph_;
    if (!node_) {
        rt_.frames_top_ = at_;
        return Next::Pop;
    }
    const Link &link = graph.links[f_->link];
    const Node *refreshed = f_->source == computed_ ? computed_node_ : graph.get_made(f_->source);
    if (!refreshed || link.observer != f_->key.index || link.source != f_->source.index)
        return Next::Changed; // re-linked meanwhile: run
    i_ = link.next_source;
    if (refreshed->changed_at > node_->ran_at)
        return Next::Changed;
    if (i_ != kNoLink)
        src_ = graph.links[i_].source;
    return Next::Scan;
}

// The rest of the node's sources, all its own within this step, and those of
// the sources it descends into.
Runtime::SettleWalk::Next Runtime::SettleWalk::scan() {
    Graph &graph = rt_.graph_;
    std::uint64_t ran_at = node_->ran_at;
    while (i_ != kNoLink) {
        const Link &link = graph.links[i_];
        // The link is alive, so its source is: no version to check. (Its index
        // came with the link's, not after it.)
        Node &source = graph.at(src_);
        std::uint32_t flags = source.flags;
        // Derived and waiting for a refresh, in one test (the state bits and
        // kStale sit below kDerived).
        static_assert((flag::kState | flag::kStale) < flag::kDerived);
        if ((flags & (flag::kDerived | flag::kState | flag::kStale)) > flag::kDerived) {
            if (Next next = descend(source, flags); next != Next::Scan)
                return next;
            ran_at = node_->ran_at;
            continue;
        }
        i_ = link.next_source;
        if (source.changed_at > ran_at)
            return Next::Changed;
        if (i_ != kNoLink)
            src_ = graph.links[i_].source;
    }
    rt_.frames_top_ = at_; // nothing it read changed
    node_->set_state(NodeState::Clean);
    return Next::Pop;
}

// Down to the source of link i_, whose frame this step looks at at once: to
// scan its sources, or to compute or cycle.
Runtime::SettleWalk::Next Runtime::SettleWalk::descend(Node &source, std::uint32_t flags) {
    // The key as one word, stored twice (two halves each would go through a
    // vector register).
    static_assert(std::endian::native == std::endian::little);
    NodeKey down = std::bit_cast<NodeKey>(std::uint64_t(src_) | std::uint64_t(source.version) << 32);
    f_->link = i_;
    f_->source = down;
    // Only its key: the step looks at the new frame at once and sets its link
    // and source before anything reads them.
    if (rt_.frames_top_ == rt_.frames_room_) [[unlikely]]
        rt_.grow_frames();
    at_ = rt_.frames_top_++;
    f_ = &rt_.settle_frames_[at_];
    f_->key = down;
    node_ = &source;
    // The usual case, a value to check, in one test: neither running, nor
    // stale, nor dirty (Dirty is the state's high bit).
    static_assert(std::uint32_t(NodeState::Dirty) == 2 && std::uint32_t(NodeState::Check) == 1);
    if (flags & (flag::kRunning | flag::kStale | std::uint32_t(NodeState::Dirty))) [[unlikely]] {
        if (flags & flag::kRunning)
            return Next::Cycle;
        rt_.frames_top_ = at_;
        return Next::Compute;
    }
    i_ = node_->sources.head;
    src_ = node_->head_source;
    return Next::Scan;
}

void Runtime::SettleWalk::cycle() {
    std::source_location site = rt_.graph_.site_of(f_->key.index);
    drop_top();
    release();
    dependency_cycle(site);
}

// A source changed: pops the frame. True when that answers the walk's question
// (the root is a reaction's), false when the frame's node is to compute.
bool Runtime::SettleWalk::answered() {
    rt_.frames_top_ = at_;
    if (at_ != scan_only_)
        return false;
    answer_ = true;
    return true;
}

// Starts bringing the node of the frame just popped up to date. The frame is
// popped but not overwritten: its key is still there.
Runtime::SettleWalk::Way Runtime::SettleWalk::start_computation() {
    NodeKey key = f_->key;
    Node &node = *node_;
    if ((node.flags & (flag::kPlainCommit | flag::kHasCleanups | flag::kOwnerGone)) == flag::kPlainCommit)
        [[likely]] {
        // As enter_run does, taking over the observer entry and owner of the
        // computation stored just before when there is one.
        if (top_pending_ && !rt_.observers_.empty()) {
            rt_.observers_.set_back(key);
            top_pending_ = false;
        } else {
            drop_top();
            computing_.saved = rt_.owners_.current;
            rt_.observers_.push_back(key);
        }
        enter_plain(key, node);
        return Way::Plain;
    }
    drop_top();
    if ((node.flags & (flag::kPlainCommit | flag::kHasCleanups)) != flag::kPlainCommit) {
        to_compute_ = key;
        return Way::Other;
    }
    rt_.graph_.clear_sources(key.index); // made under a gone owner: no computation, it read nothing
    computing_.key = key;
    computing_.body = static_cast<MemoBody *>(node.body);
    computing_.body->pin();
    return Way::Unentered;
}

// The rest of entering a plain computation, its observer entry in place.
void Runtime::SettleWalk::enter_plain(NodeKey key, Node &node) {
    rt_.owners_.current = node.owner;
    rt_.graph_.begin_run(node, ++rt_.next_run_stamp_);
    computing_.key = key;
    computing_.body = static_cast<MemoBody *>(node.body);
    computing_.body->pin();
}

// Runs the plain computation entered and stores its result; gives its node,
// null when it went meanwhile.
Node *Runtime::SettleWalk::compute_plain() {
    release();
    bool produced;
    try {
        produced = computing_.body->compute();
    } catch (...) {
        rt_.abandon_run(computing_.key, computing_.saved);
        throw;
    }
    retake();
    // The commit runs no user code: the node found stays valid.
    Node *node = rt_.graph_.get_made(computing_.key);
    top_pending_ = true; // the entry and owner go with the next step
    MemoBody::Commit result;
    MemoBody *body = computing_.body;
    if (node) [[likely]] {
        rt_.graph_.end_reads(*node);
        if (produced)
            result = commit_plain(body, node->value);
        rt_.store_commit(node, result, dead_, flag::kRunning);
        // Its node is there, so the body is not orphaned: nothing to delete.
        body->unpin_kept();
    } else {
        finished_ = body;
        leftovers_ = true;
    }
    computing_.body = nullptr;
    if (result.replacement) [[unlikely]]
        leftovers_ = true; // it or the cell it replaced joined `dead_`
    computed_ = computing_.key;
    computed_node_ = node;
    return node;
}

// The climb's usual step, after compute_plain: the frame below waits for the
// node just computed (no link made or dropped), which changed, and its own node
// computes the same way. Pops that frame and enters its computation, taking
// over the observer entry and owner; false, with nothing done, otherwise.
bool Runtime::SettleWalk::climb(Node *computed) {
    if (!computed || rt_.frames_top_ <= base_) [[unlikely]]
        return false;
    std::size_t at = rt_.frames_top_ - 1;
    SettleFrame *f = &rt_.settle_frames_[at];
    if (f->source.index != computed_.index || rt_.graph_.shape != shape_) [[unlikely]]
        return false;
    Node *next = &rt_.graph_.at(f->key.index);
    if (at == scan_only_ || computed->changed_at <= next->ran_at ||
        (next->flags & (flag::kPlainCommit | flag::kHasCleanups | flag::kOwnerGone)) != flag::kPlainCommit ||
        rt_.observers_.empty()) [[unlikely]]
        return false;
    rt_.frames_top_ = at;
    // Copied as one word: two halves would be joined in a vector register, and
    // the loads of a half that follow soon would wait for it.
    NodeKey key = std::bit_cast<NodeKey>(std::bit_cast<std::uint64_t>(f->key));
    rt_.observers_.set_back(key);
    enter_plain(key, *next);
    return true;
}

// Made under a gone owner: sets the node clean without a computation.
void Runtime::SettleWalk::store_unentered() {
    release();
    retake();
    Node *node = rt_.graph_.get_made(computing_.key);
    MemoBody::Commit result;
    rt_.store_commit(node, result, dead_);
    MemoBody *body = std::exchange(computing_.body, nullptr);
    if (node) [[likely]] {
        body->unpin_kept();
    } else {
        finished_ = body;
        leftovers_ = true;
    }
    computed_ = computing_.key;
    computed_node_ = node;
}

void Runtime::SettleWalk::recompute() {
    release();
    rt_.recompute(to_compute_);
    retake();
    computed_ = kNoneComputed;
    computed_node_ = nullptr;
}

// Settled: gives the answer, the runtime given up.
bool Runtime::SettleWalk::finish() {
    drop_top();
    release();
    return answer_;
}

// Gives the runtime up around user code, after deleting what waits for it.
void Runtime::SettleWalk::release() {
    rt_.borrowed_ = false;
    if (leftovers_) [[unlikely]] {
        leftovers_ = false;
        if (finished_)
            std::exchange(finished_, nullptr)->unpin(); // one disposed meanwhile dies here
        if (!dead_.empty())
            rt_.bury(dead_);
    }
}

void Runtime::SettleWalk::retake() {
    if (rt_.borrowed_) [[unlikely]]
        already_borrowed();
    rt_.borrowed_ = true;
}

// Ends the run of the computation stored last when it still has the observer
// entry and owner.
void Runtime::SettleWalk::drop_top() {
    if (top_pending_) {
        if (!rt_.observers_.empty())
            rt_.observers_.pop_back();
        rt_.owners_.current = computing_.saved;
        top_pending_ = false;
    }
}

} // namespace zox_reactive::kernel
