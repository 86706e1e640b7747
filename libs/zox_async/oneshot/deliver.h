#pragma once
// The sending half of a one-shot channel; moves to any thread. Dropping it
// unsent closes the channel, so the receiver never waits forever.
#include "zox_async/oneshot/slot.h"

#include <memory>

namespace zox_async {

template <class T> class Deliver {
public:
    using Value = detail::Stored<T>;

    explicit Deliver(std::shared_ptr<detail::Slot<Value>> slot) : slot_(std::move(slot)) {}
    Deliver(Deliver &&other) noexcept = default;
    Deliver &operator=(Deliver &&other) noexcept {
        if (this != &other) {
            abandon();
            slot_ = std::move(other.slot_);
        }
        return *this;
    }
    ~Deliver() { abandon(); }

    // Hands the value to the receiver and wakes it. Only the first send of a
    // deliverer delivers; later ones drop their value.
    void send(Value value) {
        if (auto slot = std::move(slot_))
            slot->close(std::move(value));
    }
    // For a channel that only signals completion.
    void send() requires std::is_void_v<T> { send(Value{}); }

private:
    void abandon() {
        if (auto slot = std::move(slot_))
            slot->close(std::nullopt);
    }

    std::shared_ptr<detail::Slot<Value>> slot_; // empty once sent
};

} // namespace zox_async
