#pragma once
// Where a drag is over a drop target, and what it offers.
#include "zox_spec/transfer/operation.h"

#include "zox_geometry/space/point.h"

#include <string>
#include <string_view>
#include <vector>

namespace zox_spec::transfer {

struct Location {
    std::vector<std::string> types;    // as the pasteboard lists them
    std::vector<Operation> operations; // what the source allows
    zox_geometry::Point point;         // in the target node's coordinates
    bool from_app = false;             // the drag started in this application

    bool has(std::string_view mime) const;
    bool allows(Operation op) const;
};

} // namespace zox_spec::transfer
