#pragma once
// What the graph holds for a node without knowing its type: the value cell of a
// signal or derived value, the body of a reaction or derived value. User code
// can be inside one when its node goes (a read closure, a run); the node then
// leaves it to the last user, which deletes it on the way out.
#include "zox_reactive/kernel/pool.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zox_reactive::kernel {

class Payload {
public:
    Payload() = default;
    virtual ~Payload() = default;
    Payload(const Payload &) = delete;
    Payload &operator=(const Payload &) = delete;

    static void *operator new(std::size_t size) { return pool::allocate(size); }
    static void operator delete(void *p, std::size_t size) noexcept { pool::deallocate(p, size); }

    bool in_use() const { return uses_ != 0 || pins_ != 0; }
    // Its node went while it was in use: then the last user deletes it.
    bool orphaned() const { return orphaned_; }
    // Holds it alive across user code that may dispose its node.
    void pin() { ++pins_; }
    void unpin() {
        --pins_;
        end_use();
    }
    // The same for one known not to be orphaned: nothing to delete.
    void unpin_kept() { --pins_; }
    // Its destruction runs no user code (nothing it holds has a destructor of
    // its own), so the kernel may delete it while it holds the runtime.
    bool plain_destroy() const { return plain_destroy_; }
    // The node lets go: true when the caller deletes it now, false when the user
    // still inside will. `running`: its node's run is under way, so the runner
    // is inside the body without a pin, and deletes it on its way out.
    bool release_by_node(bool running = false) {
        if (!running && !in_use())
            return true;
        orphaned_ = true;
        return false;
    }
    // The way out of an unpinned run whose node went meanwhile.
    void leave_orphaned() { end_use(); }

protected:
    void end_use() {
        if (orphaned_ && !in_use())
            delete this;
    }

    std::int32_t uses_ = 0; // cells: shared borrows (> 0) or one exclusive borrow (-1)
    std::int32_t pins_ = 0;
    bool orphaned_ = false;
    bool plain_destroy_ = false; // set by the typed side
};

// A borrow-checked value; the typed API knows what it holds.
class ValueCell : public Payload {
public:
    explicit ValueCell(const void *type) : type_(type) {}

    const void *type() const { return type_; }
    bool is_borrowed() const { return uses_ != 0; }
    bool is_mutably_borrowed() const { return uses_ < 0; }

    // For a value whose == compares its bits (an integer, enumeration or
    // pointer; the typed side says where it sits): stores `bits` (its size in
    // the low bytes) unless they are the value already; true when they were not.
    // The caller checked that nobody borrows the cell.
    bool store_bits(std::uint64_t bits, std::uint8_t size) {
        char *at = reinterpret_cast<char *>(this) + bits_at_;
        if (size == 4) [[likely]] // int, enumerations
            return store_as<std::uint32_t>(at, bits);
        if (size == 8)
            return store_as<std::uint64_t>(at, bits);
        if (size == 1)
            return store_as<std::uint8_t>(at, bits);
        return store_as<std::uint16_t>(at, bits);
    }

protected:
    std::uint8_t bits_at_ = 0; // where the value's bits start, from the cell's start

private:
    template <class U> static bool store_as(char *at, std::uint64_t bits) {
        U old;
        std::memcpy(&old, at, sizeof(U));
        U next = U(bits);
        if (old == next)
            return false;
        std::memcpy(at, &next, sizeof(U));
        return true;
    }

    const void *type_;
};

// The callables the typed API hands the kernel for a node. A run pins the body,
// so that disposing the node from inside the run leaves it alive until the end.
class Body : public Payload {};

class ReactionBody : public Body {
public:
    virtual void run() = 0;
};

class MemoBody : public Body {
public:
    // Runs the user's compute (tracked) and stages the result; false when it gave nothing.
    virtual bool compute() = 0;

    struct Commit {
        bool changed = false;
        // A new cell when the current one could not be written in place (absent or borrowed).
        ValueCell *replacement = nullptr;
    };
    // Compares the staged value with the current one and stores it when it differs.
    virtual Commit commit(ValueCell *current) = 0;

    // Set when commit runs no user code (built-in comparison and assignment), so
    // the kernel may call it while it holds the runtime.
    bool plain_commit = false;
    // For a value whose == compares its bits: their size, and compute stages
    // them here, so that the kernel compares and stores them into an unborrowed
    // cell itself (commit does the rest). Zero otherwise.
    std::uint8_t bits_size = 0;
    std::uint64_t staged_bits = 0;
};

} // namespace zox_reactive::kernel
