#pragma once
// The animation in force for the property change being applied. Until motion
// lands nothing sets one, so the answer is always none.
#include "zox_spec/anim/anim_spec.h"

#include <optional>

namespace zox_core::anim {

std::optional<zox_spec::AnimSpec> current_anim();

} // namespace zox_core::anim
