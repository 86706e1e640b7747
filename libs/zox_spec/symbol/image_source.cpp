/*
 * Prints an image source by its active alternative: the quoted name, the byte count or the bitmap
 * id. A null byte buffer counts as 0 bytes.
 */
#include "zox_spec/symbol/image_source.h"

#include <ostream>

namespace zox_spec {

std::ostream &operator<<(std::ostream &out, const ImageSource &source) {
    if (const auto *n = std::get_if<ImageSource::Named>(&source.value()))
        return out << "Named(\"" << n->name << "\")";
    if (const auto *b = std::get_if<ImageSource::Bytes>(&source.value()))
        return out << "Bytes(" << (b->bytes ? b->bytes->size() : 0) << ')';
    return out << "Decoded(" << std::get<ImageSource::Decoded>(source.value()).id << ')';
}

} // namespace zox_spec
