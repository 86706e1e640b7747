/*
 * Streams a font family as its bare name, without quotes.
 */
#include "zox_spec/resource/font_family.h"

#include <ostream>

namespace zox_spec::resource {

std::ostream &operator<<(std::ostream &out, const FontFamily &family) {
    return out << family.name;
}

} // namespace zox_spec::resource
