/*
 * Formats a node id as decimal text, which the stream operator reuses unchanged.
 */
#include "zox_spec/value/node_id.h"

#include <ostream>

namespace zox_spec {

std::string NodeId::debug_string() const {
    return "NodeId(" + std::to_string(value) + ")";
}

std::ostream &operator<<(std::ostream &out, NodeId id) {
    return out << id.debug_string();
}

} // namespace zox_spec
