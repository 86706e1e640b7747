#include "zox_pieces/image/image_pieces.h"

#include "zox_core/layout/size_layouts.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_patches.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include <algorithm>
#include <memory>

namespace zox_pieces {

using namespace zox_core;
using zox_spec::ImagePatch;
using zox_spec::ImageSource;

Reactive<ImageSource> into_image_source(image::Bitmap bitmap) {
    return Reactive<ImageSource>::computed([bitmap] { return ImageSource::decoded(bitmap.id()); });
}

layout::Size ProposedImage::measure(layout::LayoutOps &, std::span<const RNode>,
                                    layout::Proposal proposal) const {
    return {proposal.width.value_or(0.0), proposal.height.value_or(0.0)};
}

namespace {
void patch_image(RNode node, ImagePatch patch, bool relayout) {
    with_tree([&](TreeOps &tree) { tree.patch(node, std::any(std::move(patch)), relayout); });
}
} // namespace

Image Image::aspect_ratio(double ratio) && {
    aspect_ = ratio;
    return std::move(*this);
}
Image Image::resizable(bool resizable) && {
    resizable_ = resizable;
    return std::move(*this);
}
Image Image::tint(zox_spec::Ink tint) && {
    tint_ = std::move(tint);
    return std::move(*this);
}

RNode Image::build(BuildCx cx) && {
    ImageSource initial = source_.get_untracked();
    zox_spec::ImageProps props{initial, tint_};
    RNode node;
    if (aspect_)
        node =
            cx.native("zox.image", props, std::make_shared<layout::AspectRatioLayout>(*aspect_), {}, false);
    else if (resizable_)
        node = cx.native("zox.image", props, std::make_shared<ProposedImage>(), {}, false);
    else
        node = cx.leaf("zox.image", props);
    if (source_.is_dynamic())
        zox_reactive::bind_seeded(
            std::move(initial), [s = source_] { return s.get(); },
            [node](const ImageSource &src) { patch_image(node, {ImagePatch::Source{src}}, true); });
    return node;
}

std::string weighted_name(const VectorName &name, VectorWeight weight) {
    switch (weight) {
    case VectorWeight::Light:
        return name.name + "__light";
    case VectorWeight::Bold:
        return name.name + "__bold";
    case VectorWeight::Regular:
        break;
    }
    return name.name;
}

Vector Vector::tint(Reactive<zox_spec::Ink> tint) && {
    tint_ = std::move(tint);
    return std::move(*this);
}

RNode Vector::build(BuildCx cx) && {
    ImageSource initial = ImageSource::named(weighted_name(name_.get_untracked(), weight_));
    std::optional<zox_spec::Ink> tint = tint_ ? std::optional(tint_->get_untracked()) : std::nullopt;
    RNode node = cx.leaf("zox.image", zox_spec::ImageProps{initial, tint});
    if (name_.is_dynamic())
        zox_reactive::bind_seeded(
            std::move(initial),
            [name = name_, weight = weight_] {
                return ImageSource::named(weighted_name(name.get(), weight));
            },
            [node](const ImageSource &src) { patch_image(node, {ImagePatch::Source{src}}, true); });
    if (tint_)
        zox_reactive::bind_seeded(
            *tint, [t = *tint_] { return t.get(); },
            [node](const zox_spec::Ink &ink) { patch_image(node, {ImagePatch::Tint{ink}}, false); });
    return node;
}

} // namespace zox_pieces
