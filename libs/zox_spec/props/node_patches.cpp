/*
 * Overwrites the one list item field that the patch's variant holds and leaves the others
 * untouched.
 */
#include "zox_spec/props/node_patches.h"

namespace zox_spec {

void ListItemPatch::apply_to(ListItemProps &props) const {
    // Cases follow the variant's declaration order; if the two drift apart, std::get throws
    // std::bad_variant_access.
    switch (change.index()) {
    case 0:
        props.icon = std::get<Icon>(change).icon;
        break;
    case 1:
        props.tint = std::get<Tint>(change).tint;
        break;
    case 2:
        props.selected = std::get<Selected>(change).selected;
        break;
    case 3:
        props.title = std::get<Title>(change).text;
        break;
    case 4:
        props.subtitle = std::get<Subtitle>(change).text;
        break;
    case 5:
        props.detail = std::get<Detail>(change).text;
        break;
    }
}

} // namespace zox_spec
