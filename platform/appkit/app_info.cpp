/*
 * Answers questions about installed applications and content types through GIO, copying the
 * results into plain C++ values so that no GIO object leaves these functions. An application is
 * identified by its desktop file's path, which launch_app loads again when asked to start it.
 */
#include "platform/appkit/app_info.h"

#include "zox_process/ffi_guard/contain.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace platform::appkit {
namespace {

// Gives none for a null info, for one that is not a desktop file entry and for one with no file
// path, since the path is what identifies the application. A missing name merely becomes "".
std::optional<DesktopApp> entry(GAppInfo *info) {
    if (!info || !G_IS_DESKTOP_APP_INFO(info))
        return std::nullopt;
    const char *file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info));
    const char *name = g_app_info_get_display_name(info);
    if (!file)
        return std::nullopt;
    return DesktopApp{file, name ? name : ""};
}

// Carries the callback across the asynchronous launch; allocated in launch_app and deleted in its
// completion handler.
struct Launch {
    std::function<void(bool)> done;
};

} // namespace

std::vector<DesktopApp> apps_for_type(std::string_view content_type) {
    std::string type(content_type);
    std::vector<DesktopApp> out;
    // The autolist frees the list and its references on return, which is why entry copies the
    // strings out.
    g_autolist(GAppInfo) all = g_app_info_get_all_for_type(type.c_str());
    for (GList *l = all; l; l = l->next)
        if (auto e = entry(G_APP_INFO(l->data)))
            out.push_back(std::move(*e));
    return out;
}

std::optional<DesktopApp> default_app_for_type(std::string_view content_type) {
    std::string type(content_type);
    g_autoptr(GAppInfo) info = g_app_info_get_default_for_type(type.c_str(), FALSE);
    return entry(info);
}

std::optional<std::string> content_type_for_mime(std::string_view mime) {
    std::string m(mime);
    g_autofree char *type = g_content_type_from_mime_type(m.c_str());
    if (!type)
        return std::nullopt;
    return type;
}

std::optional<std::string> content_type_for_name(std::string_view file_name) {
    std::string name(file_name);
    gboolean uncertain = FALSE;
    // Passes no file data, so the guess rests on the name alone.
    g_autofree char *type = g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
    if (!type || uncertain)
        return std::nullopt;
    return type;
}

bool desktop_file_loads(const std::string &file) {
    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(file.c_str());
    return info != nullptr;
}

void launch_app(const std::string &file, const std::string &uri, std::function<void(bool)> done) {
    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(file.c_str());
    if (!info) {
        // Here done runs before launch_app returns; after a launch is begun it runs later, from
        // the main loop.
        done(false);
        return;
    }
    GList uris{const_cast<char *>(uri.c_str()), nullptr, nullptr};
    g_app_info_launch_uris_async(
        G_APP_INFO(info), &uris, nullptr, nullptr,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            auto *launch = static_cast<Launch *>(data);
            g_autoptr(GError) error = nullptr;
            bool ok = g_app_info_launch_uris_finish(G_APP_INFO(source), result, &error);
            // The deletion follows the callback because done lives inside launch.
            zox_process::ffi_guard::contain([&] { launch->done(ok); });
            delete launch;
        },
        new Launch{std::move(done)});
}

} // namespace platform::appkit
