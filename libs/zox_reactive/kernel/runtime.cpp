#include "zox_reactive/kernel/runtime.h"

#include "zox_reactive/kernel/payload.h"
#include "zox_reactive/kernel/run.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_process/core/panic.h"

#include <bit>
#include <cstring>
#include <string>
#include <tuple>

namespace zox_reactive::kernel {

namespace {

constexpr std::uint32_t kSignalFlags = flag::kHoldsValue;
constexpr std::uint32_t kMemoFlags = flag::kHoldsValue | flag::kDerived;
constexpr std::uint32_t kReactionFlags = flag::kScheduled;
constexpr LinkIndex kStart{UINT32_MAX - 1}; // a settle frame that has not looked at its node yet

// A plain computation's commit, in the runtime: a value that compares by its
// bits is compared and stored here, without a call into the body.
[[gnu::always_inline]] inline MemoBody::Commit commit_plain(MemoBody *body, ValueCell *cell) {
    if (body->bits_size != 0 && cell && !cell->is_borrowed()) [[likely]]
        return {cell->store_bits(body->staged_bits, body->bits_size), nullptr};
    return body->commit(cell);
}

void run_all(Cleanups &cleanups) {
    for (auto &c : cleanups)
        c();
    cleanups.clear();
}

} // namespace

std::string format_site(const std::source_location &site) {
    return std::string(site.file_name()) + ":" + std::to_string(site.line()) + ":" +
           std::to_string(site.column());
}

bool SiteLess::operator()(const std::source_location &a, const std::source_location &b) const {
    int files = std::strcmp(a.file_name(), b.file_name());
    if (files != 0)
        return files < 0;
    return std::tuple(a.line(), a.column()) < std::tuple(b.line(), b.column());
}

void Runtime::already_borrowed() {
    zox_process::panic(zox_process::kAlreadyBorrowed);
}

Runtime::Runtime() = default;

Runtime::~Runtime() {
    std::vector<Payload *> dead;
    graph_.release_all(dead);
    for (Payload *p : dead)
        delete p;
}

void Runtime::bury(std::vector<Payload *> &dead) {
    for (Payload *p : dead)
        delete p;
    dead.clear();
}

// ---- nodes

[[gnu::always_inline]] inline NodeKey Runtime::create_node(std::uint32_t flags, ScopeKey owner,
                                                           std::source_location site) {
    ScopeRecord *scope = owners_.get(owner);
    NodeKey key = graph_.insert(scope ? flags : flags | flag::kOwnerGone, owner, scope ? scope->depth : 0,
                                next_sequence_++, site);
    if (scope) {
        if (scope->last_node != kNoNode)
            graph_.at(scope->last_node).next_owned = key.index;
        else
            scope->first_node = key.index;
        scope->last_node = key.index;
    }
    return key;
}

NodeKey Runtime::create_signal(Pass, ValueCell *cell, ScopeKey owner, std::source_location site) {
    return locked([&] {
        NodeKey key = create_node(kSignalFlags, owner, site);
        graph_.at(key.index).value = cell;
        return key;
    });
}

NodeKey Runtime::create_signal_here(Pass, ValueCell *cell, std::source_location site) {
    return locked([&] {
        NodeKey key = create_node(kSignalFlags, owners_.current, site);
        graph_.at(key.index).value = cell;
        return key;
    });
}

NodeKey Runtime::create_memo(Pass, MemoBody *body, std::source_location site) {
    return locked([&] {
        NodeKey key = create_node(kMemoFlags, owners_.current, site);
        Node &node = graph_.at(key.index);
        node.body = body;
        if (body->plain_commit)
            node.flags |= flag::kPlainCommit;
        node.set_state(NodeState::Dirty); // computed on first read
        return key;
    });
}

NodeKey Runtime::create_reaction(Pass, ReactionBody *body, std::uint8_t priority, std::source_location site) {
    // Its first run starts in the access that creates it.
    Started run;
    NodeKey key = locked([&] {
        NodeKey k = create_node(kReactionFlags, owners_.current, site);
        Node &node = graph_.at(k.index);
        node.body = body;
        node.priority = priority;
        // As enter_reaction does, from the node just made.
        run.entered = enter_run(node, k, run.saved_owner);
        if (run.entered)
            run.body = body;
        return k;
    });
    complete_reaction(key, run);
    return key;
}

bool Runtime::node_alive(Pass, NodeKey key) {
    return locked([&] { return graph_.get(key) != nullptr; });
}

void Runtime::add_node_cleanup(Pass, NodeKey key, std::move_only_function<void()> f) {
    bool kept = locked([&] {
        if (!graph_.get(key))
            return false;
        graph_.add_cleanup(key.index, std::move(f));
        return true;
    });
    if (!kept)
        f = nullptr; // dropped unrun, outside the runtime
}

std::vector<NodeKey> Runtime::owned_nodes(ScopeKey key) const {
    std::vector<NodeKey> out;
    if (const ScopeRecord *scope = owners_.get(key))
        for (NodeIndex i = scope->first_node; i != kNoNode;
             i = const_cast<Graph &>(graph_).at(i).next_owned)
            out.push_back(graph_.key_of(i));
    return out;
}

// ---- reads and writes

NodeKey Runtime::innermost_run_below() const {
    for (const NodeKey *it = observers_.end(); it != observers_.begin();)
        if (!(--it)->is_null())
            return {it->index, it->version | 1}; // a marked run is still the run
    return NodeKey::null();
}

ValueCell *Runtime::read_derived(Pass, NodeKey key, Node &found, bool track) {
    // The usual case: a derived value to compute that compares without user
    // code, has no clean-ups, is not stale nor running, and whose owner is
    // there. It computes between two accesses that run no user code and call
    // nothing back, so the checks stand for the borrows.
    constexpr std::uint32_t kUsualMask = flag::kDerived | flag::kPlainCommit | flag::kHasCleanups |
                                         flag::kRunning | flag::kStale | flag::kState | flag::kOwnerGone;
    constexpr std::uint32_t kUsual = flag::kDerived | flag::kPlainCommit | std::uint32_t(NodeState::Dirty);
    if ((found.flags & kUsualMask) != kUsual) [[unlikely]]
        return read_derived_rest(key, found, track);
    // Nothing ran since the read found the node (and checked the borrow).
    MemoBody *body = static_cast<MemoBody *>(found.body);
    ScopeKey saved = owners_.current;
    owners_.current = found.owner;
    observers_.push_back(key);
    graph_.begin_run(found, ++next_run_stamp_);
    Pinned pin(body, Pinned::kSet);
    bool produced;
    try {
        produced = body->compute();
    } catch (...) {
        abandon_run(key, saved);
        throw;
    }
    check_unborrowed();
    Node *node = graph_.get_made(key); // found before: its index is in range
    if (!observers_.empty())
        observers_.pop_back();
    owners_.current = saved;
    MemoBody::Commit result;
    ValueCell *cell = nullptr;
    if (node) [[likely]] {
        graph_.end_reads(*node);
        if (produced)
            result = commit_plain(body, node->value);
        store_commit(node, result, commit_dead_, flag::kRunning);
        if (track)
            record_read_of(key, *node);
        cell = node->value;
        // Its node is there, so the body is not orphaned.
        pin.payload = nullptr;
        body->unpin_kept();
    } else {
        store_commit(node, result, commit_dead_);
    }
    // What the store replaced (rare, and a scalar's cell: deleting it runs no
    // user code) waits in a list kept for it.
    if (result.replacement) [[unlikely]]
        bury(commit_dead_);
    return cell;
}

ValueCell *Runtime::read_derived_rest(NodeKey key, Node &found, bool track) {
    bool needs_refresh = false;
    // A derived value that must compute and compares without user code computes
    // between two accesses, with no walk.
    MemoBody *computing = nullptr;
    ScopeKey saved;
    bool entered = false;
    ValueCell *cell = locked([&]() -> ValueCell * {
        Node *node = &found; // nothing ran since the read found it
        // The usual case first, in one test: a derived value to compute that
        // compares without user code, has no clean-ups, is not stale and is
        // not running.
        constexpr std::uint32_t kUsualMask =
            flag::kDerived | flag::kPlainCommit | flag::kHasCleanups | flag::kRunning | flag::kStale | flag::kState;
        constexpr std::uint32_t kUsual = flag::kDerived | flag::kPlainCommit | std::uint32_t(NodeState::Dirty);
        if ((node->flags & kUsualMask) == kUsual) [[likely]] {
            needs_refresh = true;
            computing = static_cast<MemoBody *>(node->body); // pinned right after the access
            entered = enter_run(*node, key, saved);
            if (!entered)
                graph_.clear_sources(key.index); // no computation: it read nothing
            return nullptr;
        }
        // A derived value reading itself while it computes (tracked or not) gets
        // its previous value.
        // (Only a running node can be the innermost run: the stack is looked at then.)
        if ((node->flags & flag::kDerived) &&
            (node->state() != NodeState::Clean || (node->flags & flag::kStale)) &&
            !((node->flags & flag::kRunning) && innermost_run() == key)) {
            needs_refresh = true;
            bool compute = (node->flags & flag::kStale) || node->state() == NodeState::Dirty;
            if (compute &&
                (node->flags & (flag::kPlainCommit | flag::kHasCleanups | flag::kRunning)) == flag::kPlainCommit) {
                computing = static_cast<MemoBody *>(node->body); // pinned right after the access
                entered = enter_run(*node, key, saved);
                if (!entered)
                    graph_.clear_sources(key.index); // no computation: it read nothing
            }
            return nullptr;
        }
        if (track)
            record_read(key);
        return node->value;
    });
    if (!needs_refresh)
        return cell;
    if (!computing) {
        settle(key, false);
        return locked([&]() -> ValueCell * {
            if (track)
                record_read(key);
            Node *node = graph_.get(key);
            return node ? node->value : nullptr;
        });
    }
    Pinned pin(computing); // nothing ran since the access that found it
    bool produced = false;
    if (entered) {
        try {
            produced = computing->compute();
        } catch (...) {
            abandon_run(key, saved);
            throw;
        }
    }
    // What the store replaces (rare, and a scalar's cell: deleting it runs no
    // user code) goes to a list kept for it, not one made each time.
    std::vector<Payload *> &dead = commit_dead_;
    cell = locked([&]() -> ValueCell * {
        // The commit runs no user code: the node found stays valid.
        Node *node = graph_.get_made(key); // found before: its index is in range
        if (entered) {
            if (!observers_.empty())
                observers_.pop_back();
            owners_.current = saved;
            if (node)
                graph_.end_run(*node);
        }
        MemoBody::Commit result;
        if (node && produced)
            result = commit_plain(computing, node->value);
        store_commit(node, result, dead);
        if (!node)
            return nullptr;
        if (track)
            record_read_of(key, *node);
        return node->value;
    });
    if (!dead.empty())
        bury(dead);
    return cell;
}

ValueCell *Runtime::cell_for_write(Pass, NodeKey key, const void *type, std::source_location call_site) {
    return locked([&]() -> ValueCell * {
        Node *node = graph_.get(key);
        if (!node || !node->value || node->value->type() != type) {
            disposed_write_sites_.insert(call_site);
            return nullptr;
        }
        return node->value;
    });
}


void Runtime::call_scheduler(Hook *hook) {
    struct Done {
        Runtime &rt;
        ~Done() {
            std::vector<std::unique_ptr<Hook>> retired;
            rt.locked([&] {
                if (--rt.flush_.scheduler_calls == 0)
                    std::swap(retired, rt.flush_.retired_schedulers);
            });
        } // replaced schedulers die here, outside the runtime
    } done{*this};
    (*hook)();
}

void Runtime::value_changed(Pass, NodeKey key) {
    Hook *hook = locked([&]() -> Hook * {
        Node *node = graph_.get(key);
        return node ? changed(*node, key) : nullptr;
    });
    if (hook)
        call_scheduler(hook);
}

Hook *Runtime::changed_here(Node &node, NodeKey key) {
    return changed(node, key);
}

void Runtime::disposed_write(const std::source_location &call_site) {
    disposed_write_sites_.insert(call_site);
}

std::vector<std::source_location> Runtime::disposed_write_sites(Pass) {
    return locked([&] {
        return std::vector<std::source_location>(disposed_write_sites_.begin(), disposed_write_sites_.end());
    });
}

// ---- tracking

std::optional<NodeKey> Runtime::active_run(Pass) {
    return locked([&]() -> std::optional<NodeKey> {
        if (observers_.empty() || !observes(observers_.back()))
            return std::nullopt;
        return observers_.back();
    });
}

// ---- runs

void Runtime::run_reaction(NodeKey key, bool rerun) {
    Started run;
    Cleanups cleanups;
    bool ready = locked([&] { return start_reaction(key, rerun, run, cleanups); });
    if (!ready) {
        run_all(cleanups); // outside the runtime, before the run
        locked([&] { enter_reaction(key, rerun, run); });
    }
    complete_reaction(key, run);
}

[[gnu::always_inline]] inline void Runtime::store_commit(NodeKey key, const MemoBody::Commit &result,
                                                         std::vector<Payload *> &dead) {
    store_commit(graph_.get(key), result, dead);
}

[[gnu::always_inline]] inline void Runtime::store_commit(Node *node, const MemoBody::Commit &result,
                                                         std::vector<Payload *> &dead, std::uint32_t clear) {
    if (!node) {
        if (result.replacement)
            dead.push_back(result.replacement);
        return;
    }
    std::uint64_t now = clock_;
    if (result.changed) {
        if (result.replacement) {
            if (node->value && node->value->release_by_node())
                dead.push_back(node->value); // a reader still holds it otherwise
            node->value = result.replacement;
        }
        node->changed_at = now;
        clock_ += 1;
    }
    node->ran_at = now;
    node->flags &= ~(flag::kState | flag::kStale | clear); // clean
}

void Runtime::recompute(NodeKey key) {
    MemoBody *body = nullptr;
    ScopeKey saved;
    bool entered = false;
    Cleanups cleanups;
    auto enter = [&] {
        Node *node = graph_.get(key);
        if (!node || !node->body)
            return;
        body = static_cast<MemoBody *>(node->body);
        entered = enter_run(key, saved);
        if (!entered)
            graph_.clear_sources(key.index); // no computation: it read nothing
    };
    bool ready = locked([&] {
        Node *node = graph_.get(key);
        if (node && (node->flags & flag::kHasCleanups)) {
            graph_.clear_sources(key.index);
            cleanups = graph_.take_cleanups(key.index);
            if (!cleanups.empty())
                return false;
        }
        enter();
        return true;
    });
    if (!ready) {
        run_all(cleanups); // outside the runtime, before the computation
        locked(enter);
    }
    if (!body)
        return; // gone: nothing to bring up to date
    Pinned pin_body(body);
    bool produced = false;
    if (entered) {
        try {
            produced = body->compute();
        } catch (...) {
            abandon_run(key, saved);
            throw;
        }
    }
    MemoBody::Commit result;
    std::vector<Payload *> dead;
    auto store = [&] { store_commit(key, result, dead); };
    if (body->plain_commit) {
        // Comparing and storing runs no user code: all in one access.
        locked([&] {
            if (entered)
                leave_run(key, saved);
            Node *node = graph_.get(key);
            if (produced && node)
                result = commit_plain(body, node->value);
            store();
        });
    } else {
        ValueCell *cell = locked([&]() -> ValueCell * {
            if (entered)
                leave_run(key, saved);
            Node *node = graph_.get(key);
            return node ? node->value : nullptr;
        });
        if (produced) {
            Pinned pin_cell(cell);
            result = body->commit(cell);
        }
        locked(store);
    }
    if (!dead.empty())
        bury(dead);
}

void Runtime::grow_frames() {
    settle_frames_.resize(settle_frames_.empty() ? 64 : settle_frames_.size() * 2);
    frames_room_ = settle_frames_.size();
}

[[gnu::always_inline]] inline void Runtime::push_frame(NodeKey key) {
    if (frames_top_ == frames_room_) [[unlikely]]
        grow_frames();
    settle_frames_[frames_top_++] = {key, NodeKey::null(), kStart};
}

namespace {

// A derived value that is still computing further down the walk: refreshing it
// now would start the same computation again, without end.
[[noreturn, gnu::cold, gnu::noinline]] void dependency_cycle(const std::source_location &site) {
    zox_process::panic("zox-reactive: derived value created at " + format_site(site) +
                       " depends on itself through another reactive node (a dependency cycle)");
}

} // namespace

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
Runtime::SettleWalk::Next Runtime::SettleWalk::descend(Node &source,
                                                                                     std::uint32_t flags) {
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

// A run cut short by a panic: its entry (and any user code left above it)
// leaves the observer stack, its owner is given back, and it keeps what it read
// so far, as recovery would. A derived value is left clean but stale, so that
// the next read computes it and a change of a source still passes it on. When a
// recovery already emptied the stack, the stack and owner stay as it left them.
void Runtime::abandon_run(NodeKey key, ScopeKey saved_owner) {
    for (const NodeKey *it = observers_.end(); it != observers_.begin();) {
        --it;
        if (it->index == key.index && (it->version | 1) == key.version) { // a marked run included
            observers_.truncate(it);
            owners_.current = saved_owner;
            break;
        }
    }
    Node *node = graph_.get(key);
    if (!node)
        return;
    if (node->flags & flag::kRunning)
        graph_.end_run(*node);
    if (node->flags & flag::kDerived) {
        node->set_state(NodeState::Clean);
        node->flags |= flag::kStale;
    }
}

void Runtime::disarm(NodeKey key) {
    Node *node = graph_.get(key);
    if (!node)
        return;
    node->flags &= ~flag::kQueued;
    node->set_state(NodeState::Clean);
    // Derived values above it that still wait for a refresh would stop the next
    // write's marking before it reaches this node; make them clean but stale.
    walk_scratch_.clear();
    walk_scratch_.push_back(key);
    while (!walk_scratch_.empty()) {
        Node *below = graph_.get(walk_scratch_.back());
        walk_scratch_.pop_back();
        if (!below)
            continue;
        for (LinkIndex i = below->sources.head; i != kNoLink; i = graph_.links[i].next_source) {
            Node &source = graph_.at(graph_.links[i].source);
            if (!(source.flags & flag::kDerived) || source.state() == NodeState::Clean)
                continue;
            source.set_state(NodeState::Clean);
            source.flags |= flag::kStale;
            walk_scratch_.push_back(graph_.key_of(graph_.links[i].source));
        }
    }
}

void Runtime::recover_from_panic(Pass) {
    Cleanups dropped;
    locked([&] {
        flush_.flushing = false;
        flush_.flush_scheduled = false;
        flush_.batch_depth = 0;
        dropped = std::exchange(flush_.turn_end_callbacks, {});
        flush_.turn_end_work = !flush_.turn_end_hooks.empty();
        // Everything that was waiting to run must run again on the next write of a
        // source; the reaction that was running when the panic struck is included.
        Queue &q = flush_.pending;
        for (std::uint32_t i = q.drain_next > q.drain_begin ? q.drain_next - 1 : q.drain_begin; i < q.end();
             ++i)
            disarm(q.keys[i]);
        q.clear();
        // Runs cut short keep what they read before the panic, as if they had ended there.
        for (NodeKey key : observers_)
            if (Node *node = graph_.get({key.index, key.version | 1}); node && (node->flags & flag::kRunning))
                graph_.end_run(key.index); // a run marked untracked included
        observers_.clear();
        owners_.current = owners_.root;
    });
    dropped.clear();
}

} // namespace zox_reactive::kernel
