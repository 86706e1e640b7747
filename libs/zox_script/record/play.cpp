/*
 * Fails each call with one fixed error, reading neither script nor delay.
 */
#include "zox_script/record/play.h"

namespace zox_script::record {

std::expected<void, std::string> play(std::string_view, std::uint32_t) {
    return std::unexpected(std::string("automation is not built"));
}

} // namespace zox_script::record
