#pragma once
// The top of the framework an application calls: it prepares the process-wide
// services in a fixed order and hands over to the core's launch.
#include "zox_core/build/piece.h"
#include "zox_core/launch/launch.h"
#include "zox_localization/locale/catalog.h"
#include "zox_spec/support/window_options.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zox_toolkit_appkit {
class AppKit;
}

namespace zox {

struct AppCatalog {
    std::string_view source_locale;
    std::span<const zox_localization::CatalogSource> sources;
};

// The window options and what the launch does with them before the window opens.
struct LaunchOptions {
    zox_spec::WindowOptions window;
    std::optional<AppCatalog> catalog;
    // Called once the catalog is installed; its text becomes the window's title.
    std::function<std::string()> title;
    // Given the toolkit as soon as it exists: native renderers register here.
    std::function<void(zox_toolkit_appkit::AppKit &)> prepare;

    LaunchOptions version(std::string_view text) && {
        window.version_text = std::string(text);
        return std::move(*this);
    }
};

// Returns when the run loop has ended, with the process's exit status.
int launch_with_root(LaunchOptions options, zox_core::RootPieceFn root);

template <auto Root> int launch(LaunchOptions options) {
    return launch_with_root(std::move(options), [] { return zox_core::AnyPiece(Root()); });
}

// The options as the launch hands them to the core: the title function applied.
zox_spec::WindowOptions prepared_window(LaunchOptions &options);

// The environment variable's value; none when unset or not UTF-8.
std::optional<std::string> env(std::string_view name);

// Plays a YAML script through the automation player, without an added delay.
std::expected<void, std::string> play_script(std::string_view yaml);

} // namespace zox
