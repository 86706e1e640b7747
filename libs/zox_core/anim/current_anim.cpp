#include "zox_core/anim/current_anim.h"

#include "zox_core/state/tls_root.h"

namespace zox_core::anim {

std::optional<zox_spec::AnimSpec> current_anim() {
    return tls().anim.current_anim;
}

} // namespace zox_core::anim
