#pragma once
// The core's one thread-local record: a group of slots per module. Created on
// the first access from a thread; after the thread's storage is gone an access
// stops, except through `tls_gone`, which lets the few callers that must stay
// quiet check first.
#include "zox_core/tree/rnode.h"

#include "zox_spec/anim/anim_spec.h"
#include "zox_spec/event/event.h"
#include "zox_spec/ink/palette.h"

#include "zox_reactive/signal.h"

#include "zox_process/core/borrow_cell.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zox_core {

class TreeOps;

using DeferredJob = std::move_only_function<void()>;
using EventObserver = std::function<void(zox_spec::NodeId, const zox_spec::Event &)>;

namespace piece_ops {
struct Registry;
}
namespace list {
class SectionMap;
}

// The tree module's slots.
struct TreeGroup {
    TreeGroup();
    ~TreeGroup();

    // The installed tree; its borrow state is what "the tree is busy" means.
    zox_process::BorrowCell<std::unique_ptr<TreeOps>> tree;
    std::deque<std::pair<zox_spec::NodeId, zox_spec::Event>> events;
    std::vector<DeferredJob> deferred;
    std::shared_ptr<const EventObserver> event_observer;
    std::uint64_t pump_gen = 0;
    std::optional<RNode> focused;
    bool pump_pending = false;
    bool pump_active = false;
    std::vector<std::uint64_t> share_action_ids;
};

// The library root's slots: the thread-wide signals and switches.
struct RootGroup {
    std::optional<zox_reactive::Signal<bool>> dark_signal;
    std::optional<zox_reactive::Signal<zox_spec::Palette>> palette_signal;
    std::optional<zox_reactive::Signal<bool>> reduce_motion_signal;
    std::optional<zox_reactive::Signal<std::uint64_t>> text_scale_epoch;
    bool reduce_motion = false;
    std::optional<bool> direction_rtl; // the thread's direction override
};

struct GestureGroup {
    std::optional<zox_reactive::Signal<zox_spec::PointerKind>> pointer;
};

struct AnimGroup {
    std::optional<zox_spec::AnimSpec> current_anim;
};

// The list module's slots: the section maps of the thread's lists, by node.
struct ListGroup {
    std::unordered_map<std::uint64_t, std::weak_ptr<list::SectionMap>> section_maps;
};

struct TlsRoot {
    TlsRoot();
    ~TlsRoot();

    TreeGroup tree;
    RootGroup root;
    GestureGroup gesture;
    AnimGroup anim;
    ListGroup list;
    std::unique_ptr<piece_ops::Registry> piece_ops;
};

// The thread's root, created on first use; stops once the thread's storage is gone.
TlsRoot &tls();
// True once the thread's storage has been torn down.
bool tls_gone();

} // namespace zox_core
