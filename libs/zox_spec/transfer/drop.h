#pragma once
// What a drop target receives when it takes a drop.
#include "zox_spec/transfer/item.h"
#include "zox_spec/transfer/operation.h"

#include "zox_geometry/space/point.h"

#include <string>
#include <vector>

namespace zox_spec::transfer {

struct Drop {
    std::vector<Item> items;
    zox_geometry::Point point;
    bool from_app = false;
    Operation operation = Operation::None;

    // The local files of every item's first "text/uri-list", in item order;
    // items without one, or whose list does not parse, add nothing.
    std::vector<std::string> file_paths() const;
};

} // namespace zox_spec::transfer
