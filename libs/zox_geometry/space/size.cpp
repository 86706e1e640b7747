/*
 * Builds the debug text in debug_string alone; the stream operator writes that same text, so the
 * two cannot drift apart.
 */
#include "zox_geometry/space/size.h"

#include "zox_process/text/debug_text.h"

#include <ostream>

namespace zox_geometry {

std::string Size::debug_string() const {
    return "Size { width: " + zox_process::text::debug_number(width) +
           ", height: " + zox_process::text::debug_number(height) + " }";
}

std::ostream &operator<<(std::ostream &out, const Size &size) {
    return out << size.debug_string();
}

} // namespace zox_geometry
