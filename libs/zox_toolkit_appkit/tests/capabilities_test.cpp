// The answers the GTK backend gives for what it does itself: each row below
// has its own tests over real widgets and real input in this folder.
#include "appkit_fixture.h"

#include <gtest/gtest.h>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Cap;
using zox_spec::Support;

TEST_F(AppKitTest, TheBackendAnswersNativeForWhatGtkDoesItself) {
    struct Row {
        Cap cap;
        Support answer;
    };
    const Row rows[] = {
        {Cap::DragDrop, Support::Native},     // drag_test
        {Cap::Cursor, Support::Native},       // input_gui_test
        {Cap::KeyPhases, Support::Native},    // input_gui_test, input_keys_test
        {Cap::HitSlop, Support::Native},      // input_gui_test, input_pointer_test
        {Cap::Monitors, Support::Native},     // shell_gui_test
        {Cap::TextLinks, Support::Native},    // label_test, label_click_test
        {Cap::ScrollPhases, Support::Native}, // scroll_view_test
        {Cap::ScrollSnap, Support::Native},   // scroll_view_test
        {Cap::ShareActions, Support::Native}, // share_gui_test
        // A magnification the application sets is drawn, but the user has no gesture to zoom with.
        {Cap::ScrollZoom, Support::Unsupported},
        {Cap::PullRefresh, Support::Composed},
    };
    for (const Row &r : rows)
        EXPECT_EQ(toolkit().capability(r.cap), r.answer) << r.cap;
}

} // namespace
} // namespace zox_toolkit_appkit::testing
