/*
 * Keeps the logging includes out of the Registry template's header; register_ calls this after the
 * new renderer has replaced the old one.
 */
#include "zox_spec/render/registry.h"

#include "zox_process/log/log.h"
#include "zox_process/text/debug_text.h"

namespace zox_spec::detail {

void warn_duplicate_renderer(std::string_view kind) {
    using zox_process::log::Level;
    ZOX_LOG_AT(Level::Warn, "zox_spec",
               "duplicate renderer for piece kind " + zox_process::text::debug_quoted(kind) +
                   " \u2014 later registration wins");
}

} // namespace zox_spec::detail
