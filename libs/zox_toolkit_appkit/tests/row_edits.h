#pragma once
// Short names for the row edits the list tests spell out in their tables.
#include "zox_spec/toolkit/list_source.h"

#include <cstddef>

namespace zox_toolkit_appkit::lists::row_edits {

using K = zox_spec::RowDelta::Kind;

inline zox_spec::RowDelta ins(std::size_t at) {
    return {K::Insert, at, 0};
}
inline zox_spec::RowDelta rem(std::size_t at) {
    return {K::Remove, at, 0};
}
inline zox_spec::RowDelta mov(std::size_t from, std::size_t to) {
    return {K::Move, from, to};
}

} // namespace zox_toolkit_appkit::lists::row_edits
