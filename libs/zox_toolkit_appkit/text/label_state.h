#pragma once
// What a label keeps between patches: its props, its direction, the selection
// it reported last.
#include "platform/appkit/text.h"
#include "zox_spec/props/node_props.h"
#include "zox_spec/value/node_id.h"

#include <optional>
#include <utility>

namespace zox_toolkit_appkit {

struct LabelState {
    zox_spec::NodeId node;
    zox_spec::LabelProps props;
    bool rtl = false;
    bool selectable = false; // the label's own flag; links make it selectable too
    bool reports_selection = true;
    std::optional<std::pair<std::size_t, std::size_t>> last_selection; // byte offsets
    std::optional<platform::appkit::LabelLook> shown_look;             // what the attributes say now
};

} // namespace zox_toolkit_appkit
