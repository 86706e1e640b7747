/*
 * Brings up the process for an application: scripting, locale, environment, toolkit, then the
 * core's launch, which gets the window options and root piece. launch_with_root depends on
 * prepared_window having settled the locale before speak_in reads it. Two small helpers read an
 * environment variable and play a script.
 */
#include "zox/launch/launch.h"

#include "zox/launch/messages.h"
#include "zox/prefs/nav_store.h"

#include "zox_core/nav/nav.h"
#include "zox_localization/locale/state.h"
#include "zox_process/text/utf8.h"
#include "zox_script/record/player.h"
#include "zox_script/server/init.h"
#include "zox_spec/services/environment/environment.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/shell/platform.h"

#include <cstdlib>

namespace zox {

zox_spec::WindowOptions prepared_window(LaunchOptions &options) {
    const std::vector<std::string> hints = zox_spec::posix_locale_hints();
    zox_localization::add_launch_locales(hints);
    // A store the application installed beforehand is kept.
    if (!zox_core::nav::has_nav_store())
        prefs::install_nav_store();
    if (options.catalog)
        zox_localization::install(options.catalog->source_locale, options.catalog->sources);
    // The title goes into a copy, so options.window keeps the title it came with.
    zox_spec::WindowOptions window = options.window;
    if (options.title)
        window.title = options.title();
    return window;
}

int launch_with_root(LaunchOptions options, zox_core::RootPieceFn root) {
    zox_script::init();
    // The locale is chosen before GTK starts: GTK reads the messages' language once.
    zox_spec::WindowOptions window = prepared_window(options);
    // Changes the environment, so it has to run before the toolkit is constructed on the next
    // line.
    speak_in(zox_localization::locale().get_untracked());
    zox_toolkit_appkit::AppKit toolkit;
    zox_toolkit_appkit::shell::AppKitPlatform platform;
    if (options.prepare)
        options.prepare(toolkit);
    zox_core::launch_with(toolkit, platform, std::move(window), std::move(root));
    return platform.exit_status();
}

std::optional<std::string> env(std::string_view name) {
    const char *value = std::getenv(std::string(name).c_str());
    // getenv needs a terminated string, which a string_view does not promise, hence the temporary
    // above. An empty variable is valid and comes back as an empty string, not as none.
    if (!value || !zox_process::utf8::is_valid(value))
        return std::nullopt;
    return std::string(value);
}

std::expected<void, std::string> play_script(std::string_view yaml) {
    return zox_script::record::play(yaml);
}

} // namespace zox
