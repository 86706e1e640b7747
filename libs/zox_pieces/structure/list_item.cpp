/*
 * Builds a list row either as one native leaf patched in place or as a row of smaller pieces, and
 * supplies the parts of tree rows: indentation, a fingerprint and the chevron image. The native
 * build reads its sources untracked for the first properties, creates the leaf, then binds the
 * sources that can change. The composed build hands the text sources and the icon's name function
 * to labels and an image instead. The indent layout applies the same offset when measuring,
 * placing and finding the baseline.
 */
#include "zox_pieces/structure/list_item.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/image/image_pieces.h"
#include "zox_pieces/leaves/label.h"
#include "zox_pieces/structure/when.h"

#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"
#include "zox_spec/support/cap.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/untrack.h"

#include <algorithm>

namespace zox_pieces {

using namespace zox_core;
using zox_spec::ListItemPatch;

// Inside a binding the name function must run tracked, or a new name would go unnoticed; a build
// passes false so that the reaction around it does not come to depend on the name. A value of none
// of the three kinds gives no icon.
std::optional<zox_spec::Icon> ItemIcon::spec(bool tracked) const {
    if (const auto *s = std::get_if<zox_spec::Symbol>(&value_))
        return zox_spec::Icon(*s);
    if (const auto *n = std::get_if<std::string>(&value_))
        return zox_spec::Icon::vector(*n);
    if (const auto *f = std::get_if<NameFn>(&value_)) {
        std::string name = tracked ? (**f)() : zox_reactive::untrack([&] { return (**f)(); });
        return zox_spec::Icon::vector(name);
    }
    return std::nullopt;
}

namespace {
void patch_item(RNode node, ListItemPatch patch) {
    with_tree([&](TreeOps &tree) { tree.patch(node, std::any(std::move(patch)), true); });
}
} // namespace

RNode ListItem::build(BuildCx cx) && {
    if (capability(zox_spec::cap_ordinal(zox_spec::Cap::ListItem)) == zox_spec::Support::Native)
        return std::move(*this).build_native(cx);
    return std::move(*this).build_composed(cx);
}

RNode ListItem::build_native(BuildCx cx) && {
    zox_spec::ListItemProps props;
    props.title = title_.initial();
    if (subtitle_)
        props.subtitle = subtitle_->initial();
    if (detail_)
        props.detail = detail_->initial();
    props.icon = icon_.spec(false);
    if (tint_)
        props.tint = tint_->get_untracked();
    props.selected = selected_.get_untracked();
    RNode node = cx.leaf("zox.list_item", props);
    // The text sources need no check for constants here, since bind_to returns at once for them.
    // The selection, tint and icon below are tested before they are bound.
    title_.bind_to(node, [](RNode n, std::string t) { patch_item(n, ListItemPatch::title(std::move(t))); });
    if (subtitle_)
        subtitle_->bind_to(
            node, [](RNode n, std::string t) { patch_item(n, ListItemPatch::subtitle(std::move(t))); });
    if (detail_)
        detail_->bind_to(node,
                         [](RNode n, std::string t) { patch_item(n, ListItemPatch::detail(std::move(t))); });
    // The seed is the value the leaf was created with, so the first run has nothing to patch. The
    // closure takes a copy of the source because the item itself is used up by the build.
    if (selected_.is_dynamic()) {
        Reactive<bool> selected = selected_;
        zox_reactive::bind_seeded(
            props.selected, [selected] { return selected.get(); },
            [node](const bool &on) { patch_item(node, ListItemPatch{ListItemPatch::Selected{on}}); });
    }
    // A tint that is present was also read into the properties above, so the seed can be
    // dereferenced.
    if (tint_ && tint_->is_dynamic()) {
        Reactive<zox_spec::Ink> tint = *tint_;
        zox_reactive::bind_seeded(
            *props.tint, [tint] { return tint.get(); },
            [node](const zox_spec::Ink &ink) { patch_item(node, ListItemPatch{ListItemPatch::Tint{ink}}); });
    }
    if (icon_.is_reactive()) {
        ItemIcon icon = icon_;
        zox_reactive::bind_seeded(
            props.icon, [icon] { return icon.spec(true); },
            [node](const std::optional<zox_spec::Icon> &spec) {
                patch_item(node, ListItemPatch{ListItemPatch::Icon{spec}});
            });
    }
    return node;
}

RNode ListItem::build_composed(BuildCx cx) && {
    std::vector<AnyPiece> parts;
    // An empty name shows no image at all. While the name is not empty, the computed source inside
    // follows it from one name to the next.
    if (const ItemIcon::NameFn *fn = icon_.name_fn()) {
        ItemIcon::NameFn name = *fn;
        parts.emplace_back(when([name] { return !(*name)().empty(); },
                                [name] {
                                    return AnyPiece(Image(Reactive<zox_spec::ImageSource>::computed(
                                        [name] { return zox_spec::ImageSource::named((*name)()); })));
                                }));
    } else if (std::optional<zox_spec::Icon> spec = icon_.spec(false)) {
        // The icon was made from either a symbol or a name, so without a symbol the vector image
        // is there to be read.
        std::string name =
            spec->symbol() ? zox_spec::image_name(*spec->symbol()) : spec->vector_image()->name;
        parts.emplace_back(Image(zox_spec::ImageSource::named(std::move(name))));
    }
    std::vector<AnyPiece> texts;
    texts.emplace_back(Label(title_));
    if (subtitle_)
        texts.emplace_back(Label(*subtitle_));
    // Title and subtitle share one column, so the detail and the trailing piece stand beside both
    // lines.
    parts.emplace_back(Column(std::move(texts)).alignment(CrossAlign::Start).spacing(2.0));
    if (detail_)
        parts.emplace_back(Label(*detail_));
    if (trailing_)
        parts.emplace_back(std::move(*trailing_));
    return decorate(Row(std::move(parts)).spacing(length_of(Space::Medium)).alignment(CrossAlign::Center))
        .grow(Dimension::Width)
        .build(cx);
}

// Entries follow the order of the ids, so moving a row changes the result just as adding one does.
// An id without facts still gets an entry, which equals that of an id whose facts are both zero.
std::vector<TreeShape::Entry> TreeShape::fingerprint() const {
    std::vector<Entry> out;
    out.reserve(ids.size());
    for (std::uint64_t id : ids) {
        auto it = facts.find(id);
        if (it == facts.end())
            out.push_back({id, 0, 0});
        else
            out.push_back({id, it->second.first, it->second.second});
    }
    return out;
}

// The indentation is taken off the proposed width and added back to the answer: 200 with an indent
// of 40 offers the child 160, and a child 150 wide makes the row 190. Without a proposed width the
// child is measured unrestricted. The floor at 0 covers a row narrower than its indent.
layout::Size TreeIndent::measure(layout::LayoutOps &ops, std::span<const RNode> children,
                                 layout::Proposal proposal) const {
    const double indent = indentation();
    if (children.empty())
        return {indent, 0.0};
    layout::Proposal inner = proposal;
    if (inner.width)
        inner.width = std::max(*inner.width - indent, 0.0);
    layout::Size s = ops.measure_child(children.front(), inner);
    return {indent + s.width, s.height};
}

void TreeIndent::place(layout::LayoutOps &ops, std::span<const RNode> children, layout::Rect rect) const {
    if (children.empty())
        return;
    const double indent = indentation();
    ops.place_child(children.front(), {indent, 0.0, std::max(rect.width - indent, 0.0), rect.height});
}

// The child is asked about the width it gets in place(), so that wrapped text breaks at the same
// points. The answer needs no shift, because the child is placed at the top.
std::optional<double> TreeIndent::baseline(layout::LayoutOps &ops, std::span<const RNode> children,
                                           layout::Size size) const {
    if (children.empty())
        return std::nullopt;
    return ops.baseline_of(children.front(), {std::max(size.width - indentation(), 0.0), size.height});
}

RNode TreeRowShell::build(BuildCx cx) && {
    RNode node = cx.native("zox.container", zox_spec::ContainerProps{},
                           std::make_shared<TreeIndent>(metric_, depth_), {}, false);
    // Built under the container, the content becomes the first child, the one that TreeIndent
    // measures and places.
    std::move(content_).build(BuildCx(node));
    return node;
}

std::string tree_chevron_svg(std::string_view path_data) {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 24 24\">"
        "<path d=\"";
    // The path data is the caller's text inside an attribute: markup characters are escaped.
    for (char c : path_data) {
        // A raw double quote would close the attribute and turn the rest into markup. Only the
        // input is scanned, not the growing output, so the ampersands of inserted entities are not
        // escaped a second time.
        switch (c) {
        case '"':
            svg += "&quot;";
            break;
        case '<':
            svg += "&lt;";
            break;
        case '>':
            svg += "&gt;";
            break;
        case '&':
            svg += "&amp;";
            break;
        default:
            svg += c;
        }
    }
    svg += "\"/></svg>";
    return svg;
}

AnyPiece tree_chevron(std::string_view path_data) {
    std::string svg = tree_chevron_svg(path_data);
    // The image source takes the SVG as bytes in memory, copied without a terminating zero.
    std::vector<std::uint8_t> bytes(svg.begin(), svg.end());
    return decorate(Image(zox_spec::ImageSource::from(std::move(bytes))).resizable())
        .frame(Reactive<double>(20.0), Reactive<double>(20.0));
}

} // namespace zox_pieces
