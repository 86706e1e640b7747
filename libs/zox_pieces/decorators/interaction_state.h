#pragma once
// Small reactive companions of the interaction modifiers: the hover, press and
// focus flags of a piece, and a reference to a node that reactions can follow.
#include "zox_core/tree/rnode.h"

#include "zox_reactive/signal.h"
#include "zox_reactive/trigger.h"

#include <memory>
#include <optional>

namespace zox_pieces {

class InteractionState {
public:
    // Three flags, all false, in the current scope.
    InteractionState();

    bool hovered() const { return hovered_.get(); }
    bool pressed() const { return pressed_.get(); }
    bool focused() const { return focused_.get(); }
    zox_reactive::Signal<bool> hovered_signal() const { return hovered_; }
    zox_reactive::Signal<bool> pressed_signal() const { return pressed_; }
    zox_reactive::Signal<bool> focused_signal() const { return focused_; }

private:
    zox_reactive::Signal<bool> hovered_;
    zox_reactive::Signal<bool> pressed_;
    zox_reactive::Signal<bool> focused_;
};

class NativeRef {
public:
    NativeRef();

    // Stores the node and tells the readers.
    void transition(zox_core::RNode node) const;
    // Tracked: the stored node while it still exists in the tree; none once it
    // was removed, and while the tree is absent or busy.
    std::optional<zox_core::RNode> node() const;

private:
    std::shared_ptr<std::optional<zox_core::RNode>> cell_;
    zox_reactive::Trigger trigger_;
};

} // namespace zox_pieces
