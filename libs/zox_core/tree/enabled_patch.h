#pragma once
// The patch that sets only the enabled state of a control, per kind.
#include <any>
#include <optional>
#include <string_view>

namespace zox_core {

// For "zox.text_field", "zox.button", "zox.toggle", "zox.slider" and "zox.picker"; none otherwise.
std::optional<std::any> enabled_patch(std::string_view kind, bool enabled);
// One of those five patch types in its enabled variant, with the value true.
bool is_enable_patch(const std::any &patch);

} // namespace zox_core
