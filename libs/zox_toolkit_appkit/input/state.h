#pragma once
// The input module's per-thread slots. View-keyed tables are side tables, so
// releasing a view forgets it everywhere.
#include "zox_toolkit_appkit/input/key_claims.h"
#include "zox_toolkit_appkit/input/keys.h"

#include "platform/appkit/input/view_state.h"

#include "zox_geometry/space/insets.h"
#include "zox_spec/event/gesture.h"
#include "zox_spec/services/sidetable/side_table.h"
#include "zox_spec/toolkit/view_state.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace zox_toolkit_appkit::input {

struct ActivePress {
    pa::ViewKey view = 0;
    zox_spec::NodeId node;
    pa::ViewKey window = 0;
    double x = 0, y = 0; // last point, in the view
};

// A disabled root and the views it took over, each with its state before.
struct LedgerRoot {
    pa::ViewKey root = 0;
    int count = 0;
    std::vector<std::pair<pa::ViewKey, pa::PriorState>> entries;
};

struct InputState {
    KeyClaims claims;
    std::optional<Interpreting> interpreting;
    std::unordered_set<std::uint16_t> held;
    zox_spec::sidetable::SideTable<std::string> marked = zox_spec::sidetable::SideTable<std::string>::build();

    zox_spec::PointerKind pointer = zox_spec::PointerKind::Mouse;

    zox_spec::sidetable::SideTable<zox_spec::NodeId> press_nodes =
        zox_spec::sidetable::SideTable<zox_spec::NodeId>::build();
    std::vector<ActivePress> presses;
    bool press_poll = false;
    zox_spec::sidetable::SideTable<zox_geometry::Insets> hit_slops =
        zox_spec::sidetable::SideTable<zox_geometry::Insets>::build();
    bool any_slop = false;
    std::vector<LedgerRoot> ledger;
    zox_spec::sidetable::SideTable<zox_spec::NodeId> hover_nodes =
        zox_spec::sidetable::SideTable<zox_spec::NodeId>::build();
    zox_spec::sidetable::SideTable<std::uint64_t> pending_taps =
        zox_spec::sidetable::SideTable<std::uint64_t>::build();
    std::uint64_t tap_generation = 0;
    zox_spec::sidetable::SideTable<zox_spec::sidetable::Unit> long_held =
        zox_spec::sidetable::SideTable<zox_spec::sidetable::Unit>::build();
    zox_spec::sidetable::SideTable<zox_spec::NodeId> pan_nodes =
        zox_spec::sidetable::SideTable<zox_spec::NodeId>::build();
    zox_spec::sidetable::SideTable<zox_spec::NodeId> rotate_nodes =
        zox_spec::sidetable::SideTable<zox_spec::NodeId>::build();
    zox_spec::sidetable::SideTable<double> rotate_angle = zox_spec::sidetable::SideTable<double>::build();
    // The gesture kinds each view recognises (bit per kind).
    zox_spec::sidetable::SideTable<std::uint16_t> gestures =
        zox_spec::sidetable::SideTable<std::uint16_t>::build();
    zox_spec::sidetable::SideTable<zox_spec::NodeId> focusable =
        zox_spec::sidetable::SideTable<zox_spec::NodeId>::build();
    // The cursor each view shows now.
    zox_spec::sidetable::SideTable<zox_spec::Cursor> cursors =
        zox_spec::sidetable::SideTable<zox_spec::Cursor>::build();
};

// Stops once the thread's storage was torn down.
InputState &state();

} // namespace zox_toolkit_appkit::input
