/*
 * Forwards picture requests to the tree installed on the calling thread and modifier queries to
 * the core's app layer. capture and window_image_support share on_tree, which panics when the
 * thread has no tree; modifiers does not pass through it.
 */
#include "zox/image/window_image.h"

#include "zox_core/app/app.h"
#include "zox_core/tree/tree_access.h"
#include "zox_process/core/panic.h"

namespace zox {

namespace {
template <class F> auto on_tree(F &&f) {
    if (!zox_core::has_tree())
        zox_process::panic("zox: no tree installed on this thread");
    // The access pumps queued events and runs deferred jobs when it ends.
    return zox_core::with_tree(std::forward<F>(f));
}
} // namespace

std::expected<std::vector<std::uint8_t>, std::string> capture(WindowImage what) {
    return on_tree([&](zox_core::TreeOps &tree) {
        // Any value other than Content takes the chrome picture.
        return what == WindowImage::Content ? tree.snapshot() : tree.snapshot_chrome();
    });
}

zox_spec::Support window_image_support() {
    return on_tree([](zox_core::TreeOps &tree) { return tree.window_image_support(); });
}

zox_spec::Modifiers modifiers() {
    return zox_core::app::modifiers();
}

} // namespace zox
