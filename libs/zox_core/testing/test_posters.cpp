#include "zox_core/testing/test_posters.h"

#include "zox_core/launch/launch.h"

namespace zox_core::testing {

RecordingPlatform &test_platform() {
    static RecordingPlatform *platform =
        new RecordingPlatform(); // lives as long as the process, like the posters
    use_platform(*platform);
    platform->use_clock();
    return *platform;
}

} // namespace zox_core::testing
