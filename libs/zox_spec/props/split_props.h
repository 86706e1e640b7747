#pragma once
// Split views and inspector panes: the split node's properties and patches,
// and the index a pane carries.
#include <cstdint>
#include <variant>

namespace zox_spec {

enum class SplitAxis : std::uint8_t { SideBySide = 0, Stacked = 1 };

struct SplitProps {
    SplitAxis axis = SplitAxis::SideBySide;
    double share = 0.5;    // the leading pane's fraction, 0..1
    double min_pane = 0.0; // points
    friend bool operator==(const SplitProps &, const SplitProps &) = default;
};

struct SplitPaneProps {
    std::uint8_t index = 0; // 0 leading, 1 trailing
    friend bool operator==(const SplitPaneProps &, const SplitPaneProps &) = default;
};

struct SplitPatch {
    struct Axis {
        SplitAxis axis = SplitAxis::SideBySide;
        friend bool operator==(const Axis &, const Axis &) = default;
    };
    struct Share {
        double share = 0.5;
        friend bool operator==(const Share &, const Share &) = default;
    };
    std::variant<Axis, Share> change;
    friend bool operator==(const SplitPatch &, const SplitPatch &) = default;
};

struct InspectorPaneProps {
    std::uint32_t index = 0;
    friend bool operator==(const InspectorPaneProps &, const InspectorPaneProps &) = default;
};

// The initial state of a "zox.inspector" node: a main area beside a side panel
// of fixed width.
struct InspectorProps {
    double width = 280.0;
    bool shown = false;
    bool leading = false;     // the panel before the main content
    bool full_height = false; // a trailing panel reaching under the title bar
    friend bool operator==(const InspectorProps &, const InspectorProps &) = default;
};

struct InspectorPatch {
    bool shown = false;
    friend bool operator==(const InspectorPatch &, const InspectorPatch &) = default;
};

} // namespace zox_spec
