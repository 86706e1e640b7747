/*
 * Gives each thread its own document slot, created on first use.
 */
#include "zox_core/documents/documents_group.h"

namespace zox_core::documents {

Group &group() {
    auto &g = tls().documents;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

} // namespace zox_core::documents
