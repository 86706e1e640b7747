#include "zox_core/testing/test_posters.h"

#include "zox_core/tree/tree_access.h"

#include "zox_reactive/post/posters.h"

namespace zox_core::testing {

RecordingPlatform &test_platform() {
    static RecordingPlatform *platform = [] {
        auto *p = new RecordingPlatform(); // lives as long as the process, like the posters
        zox_reactive::install_main_poster([p](zox_reactive::MainJob job) {
            p->post([job = std::move(job)]() mutable { run_posted_or_defer(std::move(job)); });
        });
        zox_reactive::install_delayed_poster([p](std::uint32_t ms, zox_reactive::MainJob job) {
            p->post_delayed(ms, [job = std::move(job)]() mutable { run_posted_or_defer(std::move(job)); });
        });
        return p;
    }();
    return *platform;
}

} // namespace zox_core::testing
