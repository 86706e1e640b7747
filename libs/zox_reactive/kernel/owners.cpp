/*
 * Keeps the scopes in a vector of reusable slots, linked into a tree, and creates, searches and
 * disposes of them there. A key carries its slot's version, so one kept past removal finds
 * nothing. The runtime's operations touch the records only inside locked(); clean-ups, context
 * destructors and payload deletion run between those accesses, since they can be user code that
 * calls back in. Disposal walks the tree depth first and hands each scope to finish_scope, which
 * removes the record before running what it held.
 */
#include "zox_reactive/kernel/owners.h"

#include "zox_reactive/kernel/payload.h"
#include "zox_reactive/kernel/runtime.h"

namespace zox_reactive::kernel {

Owners::Owners() {
    root = insert(ScopeKey::null(), 0);
    current = root;
}

// Does not link the scope to its parent; append_child does that. Growing the vector moves the
// records, so a ScopeRecord pointer taken before this call must not be used after it.
ScopeKey Owners::insert(ScopeKey parent, std::uint32_t depth) {
    std::uint32_t index;
    if (free_ != UINT32_MAX) {
        index = free_;
        free_ = scopes_[index].next_free;
    } else {
        index = std::uint32_t(scopes_.size());
        scopes_.emplace_back();
        count_ = std::uint32_t(scopes_.size());
    }
    ScopeRecord &scope = scopes_[index];
    // Even to odd: a new slot goes from 0 to 1, is 2 once removed and 3 when reused, so a key with
    // version 1 no longer matches.
    scope.version += 1;
    scope.depth = depth;
    scope.parent = parent;
    scope.first_node = kNoNode;
    scope.last_node = kNoNode;
    scope.first_child = kNoScope;
    scope.last_child = kNoScope;
    scope.prev_sibling = kNoScope;
    scope.next_sibling = kNoScope;
    scope.listed = false;
    return {index, scope.version};
}

void Owners::append_child(ScopeKey parent, ScopeKey child) {
    ScopeRecord *p = get(parent);
    // With the parent gone the scope stays unlisted, and remove then leaves the sibling links
    // alone.
    if (!p)
        return;
    ScopeRecord &c = scopes_[child.index];
    c.prev_sibling = p->last_child;
    c.next_sibling = kNoScope;
    c.listed = true;
    if (p->last_child != kNoScope)
        scopes_[p->last_child].next_sibling = child.index;
    else
        p->first_child = child.index;
    p->last_child = child.index;
}

void Owners::take_children(ScopeRecord &scope, std::vector<ScopeKey> &out) {
    for (std::uint32_t i = scope.first_child; i != kNoScope;) {
        ScopeRecord &child = scopes_[i];
        out.push_back({i, child.version});
        // Read before the next line resets the link, or the walk would stop after one child.
        i = child.next_sibling;
        child.prev_sibling = child.next_sibling = kNoScope;
        child.listed = false;
    }
    scope.first_child = scope.last_child = kNoScope;
}

// The key must name a live scope, as the slot is used unchecked. The owned nodes are not touched
// here: the caller gets the first one and removes the chain.
Owners::Removed Owners::remove(ScopeKey key) {
    ScopeRecord &scope = scopes_[key.index];
    Removed out{scope.parent, scope.first_node, std::move(scope.cleanups), std::move(scope.contexts)};
    // Off the parent's list, the order of the others kept. A parent's disposal
    // takes its children off first; one made under it meanwhile is left on a
    // list that went with the parent.
    ScopeRecord *parent = scope.listed ? get(scope.parent) : nullptr;
    if (parent) {
        if (scope.prev_sibling != kNoScope)
            scopes_[scope.prev_sibling].next_sibling = scope.next_sibling;
        else
            parent->first_child = scope.next_sibling;
        if (scope.next_sibling != kNoScope)
            scopes_[scope.next_sibling].prev_sibling = scope.prev_sibling;
        else
            parent->last_child = scope.prev_sibling;
    }
    scope.listed = false;
    scope.cleanups.clear();
    scope.contexts.clear();
    // Odd to even: from here on the scope's key finds nothing, even before the slot is reused.
    scope.version += 1;
    scope.next_free = free_;
    free_ = key.index;
    return out;
}

// ---- the runtime's operations on owners

ScopeKey Runtime::current_owner(Pass) {
    return locked([&] { return owners_.current; });
}

ScopeKey Runtime::swap_owner(Pass, ScopeKey owner) {
    return locked([&] { return std::exchange(owners_.current, owner); });
}

ScopeKey Runtime::root_scope(Pass) {
    return locked([&] { return owners_.root; });
}

ScopeKey Runtime::create_scope(Pass, ScopeKey parent) {
    return locked([&] {
        const ScopeRecord *p = owners_.get(parent);
        // The depth is read before insert can move the records. A parent that is gone gives depth
        // 1.
        ScopeKey key = owners_.insert(parent, p ? p->depth + 1 : 1);
        owners_.append_child(parent, key);
        return key;
    });
}

ScopeKey Runtime::create_detached(Pass) {
    return locked([&] { return owners_.insert(ScopeKey::null(), 0); });
}

bool Runtime::scope_alive(Pass, ScopeKey key) {
    return locked([&] { return owners_.contains(key); });
}

void Runtime::on_cleanup(Pass, ScopeKey key, std::move_only_function<void()> f) {
    bool kept = locked([&] {
        ScopeRecord *scope = owners_.get(key);
        if (!scope)
            return false;
        scope->cleanups.push_back(std::move(f));
        return true;
    });
    if (!kept)
        f = nullptr; // dropped unrun, outside the runtime
}

void Runtime::provide(Pass, ScopeKey key, std::type_index type, std::shared_ptr<void> value) {
    locked([&] {
        ScopeRecord *scope = owners_.get(key);
        if (!scope)
            return;
        for (auto &[t, v] : scope->contexts)
            if (t == type) {
                // The old value moves into the parameter, which outlives the locked access.
                std::swap(v, value);
                return;
            }
        scope->contexts.emplace_back(type, std::move(value));
        value = nullptr;
    });
    // the replaced (or unstored) value dies here, outside the runtime
}

std::shared_ptr<void> Runtime::find_context(Pass, ScopeKey key, std::type_index type) {
    return locked([&]() -> std::shared_ptr<void> {
        for (ScopeKey at = key;;) {
            // The nearest scope holding the type wins, so an inner value hides an outer one. The
            // walk ends past the topmost scope or at an ancestor already removed.
            const ScopeRecord *scope = owners_.get(at);
            if (!scope)
                return nullptr;
            for (const auto &[t, v] : scope->contexts)
                if (t == type)
                    return v;
            at = scope->parent;
        }
    });
}

void Runtime::dispose(Pass, ScopeKey key) {
    bool has_children = false;
    bool alive = locked([&] {
        const ScopeRecord *scope = owners_.get(key);
        has_children = scope && owners_.has_children(*scope);
        return scope != nullptr;
    });
    if (!alive)
        return;
    // A scope without children needs neither of the vectors below.
    if (!has_children) {
        finish_scope(key);
        return;
    }
    // Children first, in creation order, each completely (its clean-ups run)
    // before the next; then the scope itself. Kept on a list of our own, not on
    // the call stack: owner trees can be as deep as the element trees above them.
    struct Frame {
        ScopeKey scope;
        std::size_t begin; // its children in `keys`, taken when its disposal began
        std::size_t next;
        std::size_t end;
    };
    std::vector<ScopeKey> keys;
    std::vector<Frame> frames;
    // A scope that an earlier clean-up already disposed of gets no frame and is skipped.
    auto open = [&](ScopeKey s) {
        locked([&] {
            ScopeRecord *scope = owners_.get(s);
            if (!scope)
                return;
            std::size_t begin = keys.size();
            owners_.take_children(*scope, keys);
            frames.push_back({s, begin, begin, keys.size()});
        });
    };
    open(key);
    while (!frames.empty()) {
        Frame &top = frames.back();
        if (top.next < top.end) {
            // The index advances before open, whose push can move the frames and leave `top`
            // dangling.
            ScopeKey child = keys[top.next++];
            open(child);
            continue;
        }
        ScopeKey done = top.scope;
        // Deeper frames have cut off their own keys, so this scope's children are the tail. If A
        // has children B and C, and B has D, `keys` grows to B, C, D, and the scopes finish as D,
        // B, C, A.
        keys.resize(top.begin);
        frames.pop_back();
        finish_scope(done);
    }
}

void Runtime::finish_scope(ScopeKey key) {
    Cleanups node_cleanups;
    Cleanups own_cleanups;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> contexts;
    std::vector<Payload *> dead;
    locked([&] {
        // Checked again, as a child's clean-up may have disposed of this scope meanwhile.
        if (!owners_.contains(key))
            return;
        // Taken out of the member, so a disposal nested in the deletions below works on another
        // list.
        dead = std::exchange(dead_scratch_, {});
        Owners::Removed removed = owners_.remove(key);
        own_cleanups = std::move(removed.cleanups);
        contexts = std::move(removed.contexts);
        graph_.remove_owned(removed.first_node, node_cleanups, dead);
    });
    contexts.clear();
    bury(dead);
    locked([&] {
        if (dead.capacity() > dead_scratch_.capacity())
            std::swap(dead, dead_scratch_); // the next disposal reuses the buffer
    });
    // Node clean-ups run before the scope's own, in both cases with the scope already removed:
    // on_cleanup called on it from here drops its callable.
    for (auto &cleanup : node_cleanups)
        cleanup();
    for (auto &cleanup : own_cleanups)
        cleanup();
}

} // namespace zox_reactive::kernel
