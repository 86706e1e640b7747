/*
 * Maps each image failure to a fixed English phrase, which the stream operator prints unchanged; a
 * value outside the enumerators gives an empty view, so streaming it adds no text.
 */
#include "zox_spec/symbol/image_error.h"

#include <ostream>

namespace zox_spec {

std::string_view message(ImageError e) {
    switch (e) {
    case ImageError::Undecodable:
        return "the bytes are not a decodable image";
    case ImageError::UnsupportedFormat:
        return "this backend cannot encode that format";
    case ImageError::Unavailable:
        return "image support is unavailable on this backend";
    case ImageError::Released:
        return "the image was released";
    }
    return {};
}

std::ostream &operator<<(std::ostream &out, ImageError e) {
    return out << message(e);
}

} // namespace zox_spec
