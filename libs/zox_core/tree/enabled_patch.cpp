/*
 * Builds the enabled-state patch for a control kind and recognises such patches again behind
 * std::any; a kind added to one side needs adding to the other.
 */
#include "zox_core/tree/enabled_patch.h"

#include "zox_spec/props/node_patches.h"

namespace zox_core {

using namespace zox_spec;

std::optional<std::any> enabled_patch(std::string_view kind, bool enabled) {
    if (kind == "zox.text_field")
        return std::any(TextFieldPatch{TextFieldPatch::Enabled{enabled}});
    if (kind == "zox.button")
        return std::any(ButtonPatch{ButtonPatch::Enabled{enabled}});
    if (kind == "zox.toggle")
        return std::any(TogglePatch{TogglePatch::Enabled{enabled}});
    if (kind == "zox.slider")
        return std::any(SliderPatch{SliderPatch::Enabled{enabled}});
    if (kind == "zox.picker")
        return std::any(PickerPatch{PickerPatch::Enabled{enabled}});
    return std::nullopt;
}

namespace {
// The pointer form of any_cast gives null for another type instead of throwing, so each patch type
// can be tried in turn. A patch of type P with a different change, or with enabled false, also
// gives false.
template <class P> bool enables(const std::any &patch) {
    const P *p = std::any_cast<P>(&patch);
    if (!p)
        return false;
    const auto *e = std::get_if<typename P::Enabled>(&p->change);
    return e && e->enabled;
}
} // namespace

bool is_enable_patch(const std::any &patch) {
    return enables<TextFieldPatch>(patch) || enables<ButtonPatch>(patch) || enables<TogglePatch>(patch) ||
           enables<SliderPatch>(patch) || enables<PickerPatch>(patch);
}

} // namespace zox_core
