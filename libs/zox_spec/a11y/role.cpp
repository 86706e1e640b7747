#include "zox_spec/a11y/role.h"

#include "zox_spec/a11y/builtin.h"

#include <array>
#include <ostream>

namespace zox_spec {

Role Role::for_kind(std::string_view kind) {
    auto builtin = builtin_from_key(kind);
    if (!builtin)
        return RoleKind::None;
    switch (*builtin) {
    case Builtin::Button:
        return RoleKind::Button;
    case Builtin::Toggle:
        return RoleKind::Toggle;
    case Builtin::Slider:
        return RoleKind::Slider;
    case Builtin::TextField:
        return RoleKind::TextInput;
    case Builtin::Image:
        return RoleKind::Image;
    case Builtin::Progress:
        return RoleKind::Meter;
    case Builtin::Tree:
        return RoleKind::Tree;
    default:
        return RoleKind::None;
    }
}

std::ostream &operator<<(std::ostream &out, const Role &role) {
    static constexpr std::array<std::string_view, 13> kNames{
        "None",  "Button", "Toggle", "Slider",   "TextInput", "Heading", "Image",
        "Meter", "Group",  "Tree",   "TreeItem", "Tab",       "TabList"};
    out << kNames[static_cast<std::size_t>(role.kind)];
    if (role.kind == RoleKind::Heading)
        out << '(' << static_cast<unsigned>(role.level) << ')';
    return out;
}

} // namespace zox_spec
