// A small application with launcher shortcuts: each URL it is handed goes,
// one line each, to the file SHORTCUT_APP_OUT names, and then it quits.
#include "shortcuts.h"

#include "zox_core/urls/urls.h"
#include "zox_core/windows/windows.h"
#include "zox_pieces/leaves/label.h"

#include <cstdlib>
#include <fstream>

namespace {

zox_core::AnyPiece root() {
    return zox_core::PieceFn([](zox_core::BuildCx cx) {
        zox_core::urls::register_url_handler(
            std::make_shared<const std::function<bool(const std::string &)>>([](const std::string &url) {
                if (const char *out = std::getenv("SHORTCUT_APP_OUT"))
                    std::ofstream(out, std::ios::app) << url << "\n";
                zox_core::windows::quit();
                return true;
            }));
        return zox_pieces::label("Shortcut App").build(cx);
    });
}

} // namespace

int main() {
    zox::LaunchOptions options;
    options.window.title = "Shortcut App";
    options.catalog = shortcut_app::catalog();
    return zox::launch<root>(std::move(options));
}
