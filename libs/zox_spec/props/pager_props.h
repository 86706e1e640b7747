#pragma once
// The native pager node: its properties and the patches that keep it current.
#include "zox_spec/dialog/pager_state.h"

#include <cstddef>
#include <variant>

namespace zox_spec {

struct PagerProps {
    std::size_t pages = 0;
    bool reports_progress = false; // send "progress" reports during a drag
    friend bool operator==(const PagerProps &, const PagerProps &) = default;
};

struct PagerPatch {
    struct State {
        PagerState state;
        friend bool operator==(const State &, const State &) = default;
    };
    struct Progress {
        double progress = 0.0;
        friend bool operator==(const Progress &, const Progress &) = default;
    };
    std::variant<State, Progress> change;
    friend bool operator==(const PagerPatch &, const PagerPatch &) = default;
};

} // namespace zox_spec
