#pragma once
// Installed applications by the desktop files of the applications folders
// (GDesktopAppInfo): which open a content type, the default one, and
// launching one with a URI.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::appkit {

struct DesktopApp {
    std::string file; // the .desktop file's path
    std::string name;
};

// "x-scheme-handler/https" for schemes.
std::vector<DesktopApp> apps_for_type(std::string_view content_type);
std::optional<DesktopApp> default_app_for_type(std::string_view content_type);
// A MIME type's content type; none when GIO knows no such type.
std::optional<std::string> content_type_for_mime(std::string_view mime);
// The type a file name's extension suggests; none when GIO is unsure.
std::optional<std::string> content_type_for_name(std::string_view file_name);
bool desktop_file_loads(const std::string &file);
// Launches; `done` runs once on the main thread with whether it started.
void launch_app(const std::string &file, const std::string &uri, std::function<void(bool)> done);

} // namespace platform::appkit
