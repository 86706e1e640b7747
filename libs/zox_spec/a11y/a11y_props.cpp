#include "zox_spec/a11y/a11y_props.h"

namespace zox_spec {

void A11yProps::merge(const A11yProps &other) {
    if (other.label)
        label = other.label;
    if (other.hint)
        hint = other.hint;
    if (other.value)
        value = other.value;
    if (other.identifier)
        identifier = other.identifier;
    if (!other.role.is_none())
        role = other.role;
    hidden = hidden || other.hidden;
    split = split || other.split;
    if (other.selected)
        selected = other.selected;
    if (other.expanded)
        expanded = other.expanded;
}

Role A11yProps::resolved_role(std::string_view kind) const {
    return role.is_none() ? Role::for_kind(kind) : role;
}

} // namespace zox_spec
