/*
 * Looks up the search field capability without a composed fallback, so Unsupported can reach the
 * caller.
 */
#include "zox_pieces/searchfield/search_field.h"

#include "zox_core/tree/tree_access.h"

namespace zox_pieces::searchfield {

zox_spec::Support support() {
    return zox_core::capability(zox_spec::cap_ordinal(zox_spec::Cap::SearchField));
}

} // namespace zox_pieces::searchfield
