#include "zox_core/present/present.h"

#include "zox_core/state/tls_root.h"

namespace zox_core::present {

void resolve_presentation(std::uint64_t, const zox_spec::PresentResult &) {}

zox_reactive::CancelFn task(zox_async::LocalFuture) {
    return [] {};
}

void shutdown_tasks() {
    tls().root.shutting_down = true;
}

bool shutting_down() {
    return tls().root.shutting_down;
}

void clear_shutting_down() {
    tls().root.shutting_down = false;
}

} // namespace zox_core::present
