// The gallery's process entry; the test build opens on the conformance stage.
#include "gallery.h"

#include "zox/launch/launch.h"

int main() {
    zox::LaunchOptions options;
    options.window.title = "Zox Gallery";
    options.window.width = 760;
    options.window.height = 560;
#ifdef ZOX_GALLERY_TEST_BUILD
    return zox::launch<zox_gallery::test_root>(std::move(options));
#else
    return zox::launch<zox_gallery::root>(std::move(options));
#endif
}
