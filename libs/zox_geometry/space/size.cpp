#include "zox_geometry/space/size.h"

#include "zox_geometry/detail/number_text.h"

#include <ostream>

namespace zox_geometry {

std::string Size::debug_string() const {
    return "Size { width: " + detail::debug_number(width) + ", height: " + detail::debug_number(height) +
           " }";
}

std::ostream &operator<<(std::ostream &out, const Size &size) {
    return out << size.debug_string();
}

} // namespace zox_geometry
