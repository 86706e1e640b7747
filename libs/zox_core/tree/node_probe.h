#pragma once
// What automation reads of a node: the snapshot its props and patches keep up to date.
#include "zox_spec/a11y/a11y_props.h"
#include "zox_spec/font/text_run.h"
#include "zox_spec/toolkit/view_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_core {

// The leading record of a label's props (its text and runs), copied whole.
struct LabelDetail {
    std::string text;
    std::vector<zox_spec::TextRun> runs;

    friend bool operator==(const LabelDetail &, const LabelDetail &) = default;
};

struct NodeProbe {
    std::optional<LabelDetail> label;
    std::string value;
    std::vector<std::string> options;
    std::optional<std::string> tooltip;
    double number = 0.0;
    std::int64_t selected = -1;
    bool state = false;
    bool enabled = true;
    bool focused = false;

    friend bool operator==(const NodeProbe &, const NodeProbe &) = default;
};

// One entry of `a11y_nodes`: a node with an id and a native view.
struct A11yNode {
    std::string id;
    std::string_view kind;
    zox_spec::A11yProps props;
    zox_spec::NativeSnapshot native;
};

} // namespace zox_core
