#pragma once
// The per-thread reactive kernel: the graph, the flush and the owners, and the
// observer stack that joins reads to the run under way. Its operations are
// reached by the typed API only (they take its pass key); each borrows the
// runtime for one short access and never while user code runs.
#include "zox_reactive/forward.h"
#include "zox_reactive/kernel/badge.h"
#include "zox_reactive/kernel/flush.h"
#include "zox_reactive/kernel/graph.h"
#include "zox_reactive/kernel/owners.h"
#include "zox_reactive/kernel/payload.h"
#include "zox_reactive/key.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <source_location>
#include <string>
#include <typeindex>
#include <vector>

namespace zox_reactive::kernel {

// "file:line:column", as the messages print a creation site.
std::string format_site(const std::source_location &site);

// The observer stack: a vector whose growth stays out of line, so that a push
// on the hot paths keeps few registers. A null key sits below its bottom, so
// that the top is read without asking whether there is one.
class KeyStack {
public:
    KeyStack() { allocate(64, 0); }
    KeyStack(const KeyStack &) = delete;
    KeyStack &operator=(const KeyStack &) = delete;
    ~KeyStack() { delete[](begin_ - 1); }

    // Keys go in and out as whole words (see load_word): the top is usually
    // read right after it was pushed.
    bool empty() const { return begin_ == end_; }
    NodeKey back() const { return key_of_word<NodeKey>(load_word(end_ - 1)); }
    void set_back(NodeKey key) { store_word(end_ - 1, word_of(key)); }
    // The top, or the null key when the stack is empty.
    NodeKey top_or_null() const { return back(); }
    // Marks the top untracked, its version made even, and back (on the null key
    // below the bottom when the stack is empty, which records nothing either way).
    void mark_top() { store_word(end_ - 1, load_word(end_ - 1) & ~(std::uint64_t(1) << 32)); }
    void unmark_top() { store_word(end_ - 1, load_word(end_ - 1) | std::uint64_t(1) << 32); }
    void push_back(NodeKey key) { push_word(word_of(key)); }
    void push_word(std::uint64_t word) {
        if (end_ == room_) [[unlikely]]
            grow();
        store_word(end_++, word);
    }
    void pop_back() { --end_; }
    void clear() { end_ = begin_; }
    // Drops the entry at `at` and every one above it.
    void truncate(const NodeKey *at) { end_ = begin_ + (at - begin_); }
    const NodeKey *begin() const { return begin_; }
    const NodeKey *end() const { return end_; }

private:
    [[gnu::noinline]] void grow() {
        std::size_t size = std::size_t(end_ - begin_);
        NodeKey *old = begin_;
        allocate(size * 2, size);
        for (std::size_t i = 0; i < size; ++i)
            begin_[i] = old[i];
        delete[](old - 1);
    }
    // Room for `room` keys after the null one; `size` of them in use.
    void allocate(std::size_t room, std::size_t size) {
        NodeKey *block = new NodeKey[room + 1];
        block[0] = NodeKey::null();
        begin_ = block + 1;
        end_ = begin_ + size;
        room_ = begin_ + room;
    }

    NodeKey *begin_ = nullptr;
    NodeKey *end_ = nullptr;
    NodeKey *room_ = nullptr;
};

struct SiteLess {
    bool operator()(const std::source_location &a, const std::source_location &b) const;
};

class Runtime {
public:
    using Pass = Badge<detail::Api>;

    Runtime();
    ~Runtime();
    Runtime(const Runtime &) = delete;
    Runtime &operator=(const Runtime &) = delete;

    // Nodes. The runtime takes ownership of the cells and bodies it is given.
    NodeKey create_signal(Pass, ValueCell *cell, ScopeKey owner, std::source_location site);
    NodeKey create_signal_here(Pass, ValueCell *cell, std::source_location site); // under the current owner
    NodeKey create_memo(Pass, MemoBody *body, std::source_location site);
    // Creates the reaction under the current owner and runs it once at once.
    NodeKey create_reaction(Pass, ReactionBody *body, std::uint8_t priority, std::source_location site);
    bool node_alive(Pass, NodeKey key);
    void add_node_cleanup(Pass, NodeKey key, std::move_only_function<void()> f);

    // Reading: brings a derived value up to date, records the read when `track`,
    // and gives the value cell (null when the node is gone).
    ValueCell *read(Pass pass, const NodeKey &key, bool track) {
        // Runs no user code and calls nothing back: the check alone stands for
        // the borrow.
        check_unborrowed();
        Node *node = graph_.get(key);
        if (!node)
            return nullptr;
        // A derived value that is up to date reads like a signal. (A signal is
        // never marked nor stale: one test serves both; a marked reaction takes
        // the longer way to the same answer.)
        if (!(node->flags & (flag::kState | flag::kStale))) [[likely]] {
            if (track)
                record_read_of(key, *node);
            return node->value;
        }
        return read_derived(pass, key, *node, track);
    }
    void track(Pass, NodeKey key) {
        check_unborrowed();
        record_read(key);
    }
    // Writing: the node's cell when it is alive and holds `type`; otherwise null,
    // and the call site joins the disposed-write sites.
    ValueCell *cell_for_write(Pass, NodeKey key, const void *type, std::source_location call_site);
    // After a changing write: stamps the node, marks its readers, asks for a flush.
    void value_changed(Pass, NodeKey key);
    // A whole write (look-up, store, marking) in one access, for a store that
    // runs no user code; it stops as the typed write does when a read is in flight.
    // Inline, so that the store (a plain assignment) is compiled into the write.
    // The caller's typed handle made the node, so its cell holds the type stored.
    template <class Store>
    void write_plain(Pass, NodeKey key, const std::source_location &call_site, Store &&store) {
        Hook *hook;
        {
            // Runs no user code and calls nothing back: the check stands for the borrow.
            check_unborrowed();
            Node *node = graph_.get(key);
            if (!node || !node->value) [[unlikely]] {
                disposed_write(call_site);
                return;
            }
            store(node->value);
            hook = changed(*node, key);
        }
        if (hook) [[unlikely]]
            call_scheduler(hook);
    }
    std::vector<std::source_location> disposed_write_sites(Pass);

    // Tracking.
    std::optional<NodeKey> active_run(Pass);
    void push_untracked(Pass) {
        check_unborrowed();
        observers_.push_back(NodeKey::null());
    }
    void pop_observer(Pass) {
        check_unborrowed();
        if (!observers_.empty())
            observers_.pop_back();
    }
    // The same two around user code that a reaction's body calls from its own
    // run. Nothing is pushed: the run's key on top is marked instead, its version
    // made even (no live node has one), so that reads find no observer there,
    // and unmarked after. The kernel started the run with the runtime free, so
    // there is no borrow to check. Should the stack have emptied meanwhile (a
    // recovery), the mark falls on the null key below its bottom, which records
    // nothing either way.
    void push_untracked_in_run(Pass) { observers_.mark_top(); }
    void pop_observer_in_run(Pass) { observers_.unmark_top(); }

    // Owners.
    ScopeKey current_owner(Pass);
    ScopeKey swap_owner(Pass, ScopeKey owner);
    ScopeKey root_scope(Pass);
    ScopeKey create_scope(Pass, ScopeKey parent);
    ScopeKey create_detached(Pass);
    bool scope_alive(Pass, ScopeKey key);
    void on_cleanup(Pass, ScopeKey key, std::move_only_function<void()> f);
    void dispose(Pass, ScopeKey key);
    void provide(Pass, ScopeKey key, std::type_index type, std::shared_ptr<void> value);
    std::shared_ptr<void> find_context(Pass, ScopeKey key, std::type_index type);

    // The flush.
    void flush_sync(Pass);
    void flush_now(Pass);
    void at_turn_end(Pass, std::move_only_function<void()> f);
    void on_turn_end(Pass, std::function<void()> f);
    void install_scheduler(Pass, std::function<void()> f);
    void enter_batch(Pass);
    // Lowers the depth (not below 0); also when the batch's closure panicked.
    void lower_batch(Pass);
    // Flushes when the outermost batch ended with work left.
    void flush_after_batch(Pass);

    // Resets the runtime after a panic was contained.
    void recover_from_panic(Pass);

    // For the kernel's own tests: f gets the runtime, borrowed.
    template <class F> decltype(auto) examine(F &&f) {
        Borrow borrow(*this);
        return std::forward<F>(f)(static_cast<const Runtime &>(*this));
    }
    const Graph &graph() const { return graph_; }
    const Flush &flush() const { return flush_; }
    const Owners &owners() const { return owners_; }
    std::vector<NodeKey> owned_nodes(ScopeKey key) const;

private:
    // Exclusive use of the runtime; a nested use stops with "already borrowed".
    class Borrow {
    public:
        explicit Borrow(Runtime &rt) : rt_(rt) {
            if (rt.borrowed_) [[unlikely]]
                already_borrowed();
            rt.borrowed_ = true;
        }
        ~Borrow() { rt_.borrowed_ = false; }
        Borrow(const Borrow &) = delete;
        Borrow &operator=(const Borrow &) = delete;

    private:
        Runtime &rt_;
    };
    // For an access that runs no user code and calls nothing back into the
    // runtime: it stops as a nested use does, without taking the borrow.
    void check_unborrowed() const {
        if (borrowed_) [[unlikely]]
            already_borrowed();
    }
    template <class F> decltype(auto) locked(F &&f) {
        Borrow borrow(*this);
        return std::forward<F>(f)();
    }
    // An access that runs no user code and calls nothing back.
    template <class F> decltype(auto) unborrowed(F &&f) {
        check_unborrowed();
        return std::forward<F>(f)();
    }

    [[noreturn]] static void already_borrowed();
    // After a changing write, in the runtime: stamps, marks, and gives the
    // scheduler to call when a flush must be asked for.
    Hook *changed(Node &node, NodeKey key);
    Hook *changed_here(Node &node, NodeKey key); // the same, not inlined
    void disposed_write(const std::source_location &call_site);
    void call_scheduler(Hook *hook);
    NodeKey create_node(std::uint32_t flags, ScopeKey owner, std::source_location site);
    // The rest of a read of a derived value that is not up to date; `found` is
    // its node, just looked up.
    ValueCell *read_derived(Pass, NodeKey key, Node &found, bool track);
    // The rest of read_derived, out of its usual path.
    [[gnu::noinline]] ValueCell *read_derived_rest(NodeKey key, Node &found, bool track);
    void record_read(NodeKey key) {
        NodeKey observer = observers_.top_or_null();
        if (observer == key || observer.is_null())
            return;
        if (!graph_.get(observer) || !graph_.get(key))
            return;
        graph_.record_read(observer.index, key.index);
    }
    // The same, for a source the caller has looked up: a signal or a derived
    // value that is up to date or just computed, so never the run on top (a
    // derived value reading itself while it computes is not up to date).
    void record_read_of(const NodeKey &key, Node &source) {
        NodeKey observer = observers_.top_or_null();
        if (observer.is_null())
            return;
        if (Node *o = graph_.get_made(observer))
            graph_.record_read(*o, observer.index, source, key.index);
    }
    // A key on the stack names an observer: not null, and not marked untracked.
    static bool observes(NodeKey key) { return !key.is_null() && (key.version & 1); }
    NodeKey innermost_run() const {
        if (NodeKey top = observers_.top_or_null(); observes(top)) [[likely]]
            return top;
        return innermost_run_below();
    }
    NodeKey innermost_run_below() const; // under an untracked top, or a marked one
    // Runs. enter_run makes the node's owner current and pushes it as observer,
    // false when it or its owner is gone.
    bool enter_run(NodeKey key, ScopeKey &saved_owner);
    bool enter_run(Node &node, NodeKey key, ScopeKey &saved_owner); // the node just looked up
    void leave_run(NodeKey key, ScopeKey saved_owner);
    // The way out of a run whose user code panicked (see runtime.cpp).
    [[gnu::cold, gnu::noinline]] void abandon_run(NodeKey key, ScopeKey saved_owner);
    struct Started {
        ReactionBody *body = nullptr; // null when it did not enter (gone, or its owner is)
        ScopeKey saved_owner;
        bool entered = false;
    };
    // A reaction's run in three steps: start (in the runtime; false when the
    // clean-ups it hands out must run first), then enter, then run and leave.
    bool start_reaction(NodeKey key, bool rerun, Started &run, Cleanups &cleanups);
    void enter_reaction(NodeKey key, bool rerun, Started &run);
    void complete_reaction(NodeKey key, Started &run);
    // The end of a run whose body returned, in the runtime.
    void close_run(NodeKey key, Started &run);
    void run_reaction(NodeKey key, bool rerun);
    void recompute(NodeKey key);
    // Stores a computation's result in the node and sets it clean; what it
    // replaces joins `dead`.
    void store_commit(NodeKey key, const MemoBody::Commit &result, std::vector<Payload *> &dead);
    void store_commit(Node *node, const MemoBody::Commit &result, std::vector<Payload *> &dead,
                      std::uint32_t clear = 0); // further flags to clear with its own
    // Brings the derived values under `key` up to date, innermost first, without
    // using the call stack for depth. For a derived value, refreshes it; for a
    // reaction in the check state, tells whether a source changed since it ran.
    bool settle(NodeKey key, bool reaction);
    class SettleWalk; // its state and steps, in settle.cpp
    void push_frame(NodeKey key);
    [[gnu::noinline]] void grow_frames();
    void disarm(NodeKey key);
    // Flush steps.
    enum class Next { Done, Again, Capped };
    void sort_drain();
    void count_first_drain();
    std::uint32_t counted_run(Node &node);
    void drain_round();
    ReactionBody *take_next_run(NodeKey &key);
    Next turn_end(int round);
    // The rounds of a flush under way; kept out of flush_sync, whose usual case is short.
    [[gnu::noinline]] void flush_rounds();
    // Disposal of one scope whose children are gone.
    void finish_scope(ScopeKey key);
    // Deletes what disposal took out, outside the runtime.
    void bury(std::vector<Payload *> &dead);

    Graph graph_;
    Flush flush_;
    Owners owners_;
    KeyStack observers_; // the top records reads; a null key records nothing
    std::set<std::source_location, SiteLess> disposed_write_sites_;
    std::uint64_t clock_ = 1;
    std::uint64_t next_sequence_ = 1;
    std::uint64_t next_run_stamp_ = 0;
    bool borrowed_ = false;

    struct SettleFrame {
        NodeKey key;
        NodeKey source; // the source waited for, once the frame has descended
        LinkIndex link; // the link to it; before, the frame has not looked at its node
    };
    // Shared by nested settles, each above its own base; [0, frames_top_) in use.
    std::vector<SettleFrame> settle_frames_;
    std::size_t frames_top_ = 0;
    std::size_t frames_room_ = 0; // settle_frames_.size(), without dividing its extent
    std::vector<NodeKey> walk_scratch_;
    std::vector<Payload *> dead_scratch_;
    std::vector<Payload *> commit_dead_; // cells a plain computation replaced, buried after its access
};

[[gnu::always_inline]] inline Hook *Runtime::changed(Node &node, NodeKey key) {
    node.changed_at = clock_++;
    graph_.mark_observers(key.index, NodeState::Dirty, flush_.pending);
    if ((flush_.batch_depth | std::uint32_t(flush_.flushing) | std::uint32_t(flush_.flush_scheduled)) != 0)
        return nullptr;
    flush_.flush_scheduled = true;
    if (!flush_.scheduler || !*flush_.scheduler)
        return nullptr;
    flush_.scheduler_calls += 1;
    return flush_.scheduler.get();
}

} // namespace zox_reactive::kernel
