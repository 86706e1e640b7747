#include "platform/appkit/app_info.h"

#include "zox_process/ffi_guard/contain.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace platform::appkit {
namespace {

std::optional<DesktopApp> entry(GAppInfo *info) {
    if (!info || !G_IS_DESKTOP_APP_INFO(info))
        return std::nullopt;
    const char *file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info));
    const char *name = g_app_info_get_display_name(info);
    if (!file)
        return std::nullopt;
    return DesktopApp{file, name ? name : ""};
}

struct Launch {
    std::function<void(bool)> done;
};

} // namespace

std::vector<DesktopApp> apps_for_type(std::string_view content_type) {
    std::string type(content_type);
    std::vector<DesktopApp> out;
    GList *all = g_app_info_get_all_for_type(type.c_str());
    for (GList *l = all; l; l = l->next)
        if (auto e = entry(G_APP_INFO(l->data)))
            out.push_back(std::move(*e));
    g_list_free_full(all, g_object_unref);
    return out;
}

std::optional<DesktopApp> default_app_for_type(std::string_view content_type) {
    std::string type(content_type);
    GAppInfo *info = g_app_info_get_default_for_type(type.c_str(), FALSE);
    std::optional<DesktopApp> out = entry(info);
    if (info)
        g_object_unref(info);
    return out;
}

std::optional<std::string> content_type_for_mime(std::string_view mime) {
    std::string m(mime);
    char *type = g_content_type_from_mime_type(m.c_str());
    if (!type)
        return std::nullopt;
    std::string out = type;
    g_free(type);
    return out;
}

std::optional<std::string> content_type_for_name(std::string_view file_name) {
    std::string name(file_name);
    gboolean uncertain = FALSE;
    char *type = g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
    std::optional<std::string> out;
    if (type && !uncertain)
        out = type;
    g_free(type);
    return out;
}

bool desktop_file_loads(const std::string &file) {
    GDesktopAppInfo *info = g_desktop_app_info_new_from_filename(file.c_str());
    if (!info)
        return false;
    g_object_unref(info);
    return true;
}

void launch_app(const std::string &file, const std::string &uri, std::function<void(bool)> done) {
    GDesktopAppInfo *info = g_desktop_app_info_new_from_filename(file.c_str());
    if (!info) {
        done(false);
        return;
    }
    GList uris{const_cast<char *>(uri.c_str()), nullptr, nullptr};
    g_app_info_launch_uris_async(
        G_APP_INFO(info), &uris, nullptr, nullptr,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            auto *launch = static_cast<Launch *>(data);
            GError *error = nullptr;
            bool ok = g_app_info_launch_uris_finish(G_APP_INFO(source), result, &error);
            if (error)
                g_error_free(error);
            zox_process::ffi_guard::contain([&] { launch->done(ok); });
            delete launch;
        },
        new Launch{std::move(done)});
    g_object_unref(info);
}

} // namespace platform::appkit
