#pragma once
// A toolkit test that opens windows of its own: the windows, the application
// menus and the GTK application are forgotten after each test, so that the
// next one starts from none.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/app_menus/app_menus.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/application.h"

namespace zox_toolkit_appkit::testing {

class WindowsTest : public AppKitTest {
protected:
    void TearDown() override {
        windows::reset();
        app_menus::reset();
        pa::drain_main_loop();
        pa::app_forget();
        AppKitTest::TearDown();
    }
};

} // namespace zox_toolkit_appkit::testing
