#include "tree_support.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/testing/recording_toolkit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

namespace zox_core {
namespace {

using test::panic_text;

// The dark-mode signal is made once per thread, so each case runs on its own.
TEST(DarkModeSignal, StartsFromTheInstalledToolkitAndStopsWithNoTree) {
    for (bool dark : {false, true}) {
        std::optional<bool> first;
        std::thread([&] {
            testing::RecordingToolkit toolkit;
            toolkit.answers().dark_mode = dark;
            tls().tree.toolkit = &toolkit;
            first = appearance::dark_mode_signal().get_untracked();
            toolkit.answers().dark_mode = !dark; // the signal keeps its value until told
            EXPECT_EQ(appearance::dark_mode_signal().get_untracked(), dark);
            tls().tree.toolkit = nullptr;
        }).join();
        EXPECT_EQ(first, dark);
    }
    std::string stopped;
    std::thread([&] { stopped = panic_text([] { (void)appearance::dark_mode_signal(); }); }).join();
    EXPECT_EQ(stopped, "zox: no tree installed on this thread");
}

} // namespace
} // namespace zox_core
