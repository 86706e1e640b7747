#pragma once
// One dragged thing, carrying the same content in several representations.
#include "zox_spec/transfer/representation.h"

#include <optional>
#include <string_view>
#include <vector>

namespace zox_spec::transfer {

struct Item {
    std::vector<Representation> representations; // distinct types

    // The data of the first representation of exactly this type.
    std::optional<SharedBytes> get(std::string_view mime) const;
};

} // namespace zox_spec::transfer
