/*
 * Answers membership questions about a drag by linear search; types compare exactly, so case and
 * parameters count.
 */
#include "zox_spec/transfer/location.h"

#include <algorithm>

namespace zox_spec::transfer {

bool Location::has(std::string_view mime) const {
    return std::find(types.begin(), types.end(), mime) != types.end();
}

bool Location::allows(Operation op) const {
    return std::find(operations.begin(), operations.end(), op) != operations.end();
}

} // namespace zox_spec::transfer
