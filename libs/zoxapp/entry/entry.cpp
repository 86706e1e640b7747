#include "zoxapp/entry/entry.h"

#include "zoxapp/res/catalog.h"
#include "zoxapp/res/str.h"
#include "zoxapp/root/root.h"
#include "zoxapp/root/start_log.h"
#include "zoxapp/spelling/spelling.h"

#include "zox_localization/locale/state.h"

#include "zox_piece_webview/native/renderer.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/application.h"

#include <cstdio>
#include <exception>

namespace zoxapp::res {

zox::LaunchOptions window_options() {
    zox::LaunchOptions options;
    options.catalog = zox::AppCatalog{kSourceLocale, catalog_sources()};
    options.title = [] { return str::app_title().format(); };
    options.window.width = 1136;
    options.window.height = 756;
    options.window.min_size = zox_geometry::Size{320, 400};
    return std::move(options).version("0.1.1");
}

} // namespace zoxapp::res

extern "C" int zox_main() {
    zoxapp::note_start_stage("main");
    try {
        zox::LaunchOptions options = zoxapp::res::window_options();
        if (!options.window.version_text)
            options.window.version_text = "0.1.1";
        options.prepare = [](zox_toolkit_appkit::AppKit &appkit) {
            zox_piece_webview::native::install(appkit);
            // The page writes its numbers as the catalog's locale does.
            zox_piece_webview::native::set_languages({zox_localization::locale().get_untracked()});
            zox_piece_webview::native::start_page_process_early();
            // Once, for the locale the catalog chose, when the page's setting first
            // asks for it; that setting turns the checking of its text on and off
            // through its spellcheck attribute. Loading a dictionary holds the
            // main thread for tens of milliseconds: it waits for a turn with
            // nothing else to do, such as while the web engine's processes start.
            zoxapp::spelling::load_when_wanted([] {
                platform::appkit::post_main_when_idle([] {
                    zoxapp::spelling::turn_on(zox_localization::locale().get_untracked(),
                                              zox_piece_webview::native::check_spelling);
                });
            });
            zoxapp::set_quit_cancel([] { zox_toolkit_appkit::windows::cancel_quit(); });
        };
        return zox::launch<zoxapp::root>(std::move(options));
    } catch (const std::exception &e) {
        // Nothing may unwind into the caller.
        std::fprintf(stderr, "zox-editor: %s\n", e.what());
        std::fflush(stderr);
        std::_Exit(101);
    } catch (...) {
        std::_Exit(101);
    }
}
