#pragma once
// Pictures: Image shows an image source in a "zox.image" node whose source
// follows a reactive input; Vector shows a named vector resource in one of
// three weights.
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/sources/conversions.h"
#include "zox_pieces/sources/reactive.h"

#include "zox_core/image/image.h"
#include "zox_core/layout/layout.h"

#include "zox_spec/symbol/image_source.h"
#include "zox_spec/toolkit/image_ops.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zox_pieces {

template <> struct ValueConversion<zox_spec::ImageSource, ImageName> {
    static zox_spec::ImageSource convert(const ImageName &n) { return zox_spec::ImageSource::named(n.name); }
};
template <> struct ValueConversion<zox_spec::ImageSource, VectorName> {
    static zox_spec::ImageSource convert(const VectorName &n) { return zox_spec::ImageSource::named(n.name); }
};
// Encoded bytes, shared by reference count from here on.
template <> struct ValueConversion<zox_spec::ImageSource, std::vector<std::uint8_t>> {
    static zox_spec::ImageSource convert(const std::vector<std::uint8_t> &bytes) {
        return zox_spec::ImageSource::from(bytes);
    }
};
// A decoded bitmap: the source keeps a handle, so the bitmap lives while it shows.
Reactive<zox_spec::ImageSource> into_image_source(zox_core::image::Bitmap bitmap);

// Takes the size proposed to it; 0 on an axis without a proposal.
class ProposedImage final : public zox_core::layout::Layout {
public:
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &, std::span<const zox_core::RNode>,
               zox_core::layout::Rect) const override {}
};

class Image : public Decoratable<Image> {
public:
    explicit Image(Reactive<zox_spec::ImageSource> source) : source_(std::move(source)) {}
    Image aspect_ratio(double ratio) &&;
    Image resizable(bool resizable = true) &&;
    Image tint(zox_spec::Ink tint) &&;
    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    Reactive<zox_spec::ImageSource> source_;
    std::optional<double> aspect_;
    bool resizable_ = false;
    std::optional<zox_spec::Ink> tint_;
};

enum class VectorWeight : std::uint8_t { Light, Regular, Bold };

// The resource of a weight: "__light" or "__bold" appended, the name itself for regular.
std::string weighted_name(const VectorName &name, VectorWeight weight);

class Vector : public Decoratable<Vector> {
public:
    explicit Vector(Reactive<VectorName> name, VectorWeight weight = VectorWeight::Regular)
        : name_(std::move(name)), weight_(weight) {}
    Vector tint(Reactive<zox_spec::Ink> tint) &&;
    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    Reactive<VectorName> name_;
    VectorWeight weight_;
    std::optional<Reactive<zox_spec::Ink>> tint_;
};

} // namespace zox_pieces
