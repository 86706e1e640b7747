#pragma once
// The value conversions of colours and image names that piece inputs accept:
// a palette role as an ink or a solid paint, a text, vector name or symbol as
// an image name. Colours, inks and gradients become paints through Paint's
// own constructors.
#include "zox_pieces/sources/convert.h"

#include "zox_spec/ink/ink.h"
#include "zox_spec/ink/paint.h"
#include "zox_spec/symbol/symbol.h"

#include <string>

namespace zox_pieces {

// The name of an image resource.
struct ImageName {
    std::string name;
    friend bool operator==(const ImageName &, const ImageName &) = default;
};
// The name of a vector resource; its weights are resources of their own.
struct VectorName {
    std::string name;
    friend bool operator==(const VectorName &, const VectorName &) = default;
};

template <> struct ValueConversion<zox_spec::Ink, zox_spec::SystemColor> {
    static zox_spec::Ink convert(zox_spec::SystemColor role) { return zox_spec::Ink::system(role); }
};
template <> struct ValueConversion<zox_spec::Paint, zox_spec::SystemColor> {
    static zox_spec::Paint convert(zox_spec::SystemColor role) { return zox_spec::Ink::system(role); }
};
template <> struct ValueConversion<ImageName, std::string> {
    static ImageName convert(const std::string &s) { return {s}; }
};
template <> struct ValueConversion<ImageName, VectorName> {
    static ImageName convert(const VectorName &v) { return {v.name}; }
};
template <> struct ValueConversion<ImageName, zox_spec::Symbol> {
    static ImageName convert(zox_spec::Symbol s) { return {zox_spec::image_name(s)}; }
};

} // namespace zox_pieces
