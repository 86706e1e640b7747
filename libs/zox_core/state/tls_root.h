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
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zox_spec {
class Toolkit;
}

namespace zox_core {

class TreeOps;

using DeferredJob = std::move_only_function<void()>;
using EventObserver = std::function<void(zox_spec::NodeId, const zox_spec::Event &)>;

namespace piece_ops {
struct Registry;
}
// Slot groups of the task, dialog, image and registry modules; each module
// makes its own on first use through its group() accessor.
namespace present {
struct Group;
}
namespace image {
struct Group;
}
namespace nav {
struct Group;
}
namespace menu {
struct Group;
}
namespace shortcuts {
struct Group;
}
namespace urls {
struct Group;
}
namespace documents {
struct Group;
}
namespace app {
struct Group;
}
namespace windows {
struct Group;
}
namespace status {
struct Group;
}
namespace toolbar {
struct Group;
}
namespace shield {
struct Group;
}
namespace conformance {
struct Group;
}
namespace layout {
struct LayoutGroup;
}
namespace text {
struct TextGroup;
}
namespace ambient {
struct State;
}
namespace frame {
struct State;
}
namespace lifecycle {
struct State;
}
namespace list {
class SectionMap;
}
namespace gesture {
struct Nodes;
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
    // The installed tree's toolkit, held beside it so that measuring text needs no tree access.
    zox_spec::Toolkit *toolkit = nullptr;
    // The window root whose content is being built, while one is.
    std::optional<RNode> building_window;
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
    std::shared_ptr<gesture::Nodes> nodes; // per-node recognizer and velocity state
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
    std::unique_ptr<layout::LayoutGroup> layout;
    std::unique_ptr<text::TextGroup> text;
    std::unique_ptr<conformance::Group> conformance;
    std::unique_ptr<ambient::State> ambient;
    std::unique_ptr<frame::State> frame;
    std::unique_ptr<lifecycle::State> lifecycle;
    std::unique_ptr<present::Group> present;
    std::unique_ptr<image::Group> image;
    std::unique_ptr<nav::Group> nav;
    std::unique_ptr<menu::Group> menu;
    std::unique_ptr<shortcuts::Group> shortcuts;
    std::unique_ptr<urls::Group> urls;
    std::unique_ptr<documents::Group> documents;
    std::unique_ptr<app::Group> app;
    std::unique_ptr<windows::Group> windows;
    std::unique_ptr<status::Group> status;
    std::unique_ptr<toolbar::Group> toolbar;
    std::unique_ptr<shield::Group> shield;
};

// The thread's root, created on first use; stops once the thread's storage is gone.
TlsRoot &tls();
// True once the thread's storage has been torn down.
bool tls_gone();

} // namespace zox_core
