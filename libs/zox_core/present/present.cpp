#include "zox_core/present/present.h"

namespace zox_core::present {

void resolve_presentation(std::uint64_t, const zox_spec::PresentResult &) {}

} // namespace zox_core::present
