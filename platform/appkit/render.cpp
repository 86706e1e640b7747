#include "platform/appkit/render.h"

#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace platform::appkit {

namespace {

GtkIconTheme *theme() {
    GdkDisplay *d = gdk_display_get_default();
    return d ? gtk_icon_theme_get_for_display(d) : nullptr;
}

} // namespace

std::expected<cairo_surface_t *, std::string> render_widget(Widget *w, bool whole_window) {
    GtkRoot *root = w ? gtk_widget_get_root(w) : nullptr;
    if (!root || !GTK_IS_WINDOW(root))
        return std::unexpected(std::string("view is not in a window"));
    GtkWidget *window = GTK_WIDGET(root);
    if (!gtk_widget_get_mapped(window) || !gtk_widget_get_mapped(w))
        return std::unexpected(std::string("window 0 is not on screen"));
    int ww = gtk_widget_get_width(window), wh = gtk_widget_get_height(window);
    if (ww <= 0 || wh <= 0)
        return std::unexpected(std::string("zero-size window"));
    graphene_rect_t area = GRAPHENE_RECT_INIT(0, 0, float(ww), float(wh));
    if (!whole_window && w != window) {
        if (!gtk_widget_compute_bounds(w, window, &area))
            return std::unexpected(std::string("crop to the content view failed"));
        graphene_rect_t all = GRAPHENE_RECT_INIT(0, 0, float(ww), float(wh));
        if (!graphene_rect_intersection(&area, &all, &area))
            return std::unexpected(std::string("crop to the content view failed"));
    }
    // The window's own drawing (its paintable), outside the frame clock.
    g_autoptr(GdkPaintable) paintable = gtk_widget_paintable_new(window);
    GtkSnapshot *snapshot = gtk_snapshot_new();
    double scale = gtk_widget_get_scale_factor(window);
    gtk_snapshot_scale(snapshot, float(scale), float(scale));
    gdk_paintable_snapshot(paintable, snapshot, ww, wh);
    g_autoptr(GskRenderNode) node = gtk_snapshot_free_to_node(snapshot);
    GskRenderer *renderer = gtk_native_get_renderer(GTK_NATIVE(window));
    if (!node || !renderer)
        return std::unexpected(std::string("the window server has no image for this window"));
    int pw = int(std::lround(area.size.width * scale)), ph = int(std::lround(area.size.height * scale));
    if (pw <= 0 || ph <= 0)
        return std::unexpected(std::string("zero-size window"));
    graphene_rect_t viewport =
        GRAPHENE_RECT_INIT(float(area.origin.x * scale), float(area.origin.y * scale), float(pw), float(ph));
    g_autoptr(GdkTexture) texture = gsk_renderer_render_texture(renderer, node, &viewport);
    if (!texture)
        return std::unexpected(std::string("the window server has no image for this window"));
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gdk_texture_get_width(texture),
                                                    gdk_texture_get_height(texture));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return std::unexpected(std::string("the window server has no image for this window"));
    }
    // GDK's default memory format is Cairo's ARGB32 (premultiplied, native-endian).
    gdk_texture_download(texture, cairo_image_surface_get_data(s), gsize(cairo_image_surface_get_stride(s)));
    cairo_surface_mark_dirty(s);
    return s;
}

bool is_window(Widget *w) {
    return w && GTK_IS_WINDOW(w);
}

Widget *attached_sheet(Widget *window) {
    if (!window || !GTK_IS_WINDOW(window))
        return nullptr;
    g_autoptr(GList) all = gtk_window_list_toplevels();
    for (GList *l = all; l; l = l->next) {
        auto *w = GTK_WINDOW(l->data);
        if (GTK_WIDGET(w) != window && gtk_window_get_transient_for(w) == GTK_WINDOW(window) &&
            gtk_window_get_modal(w) && gtk_widget_get_visible(GTK_WIDGET(w)))
            return GTK_WIDGET(w);
    }
    return nullptr;
}

bool theme_has_icon(std::string_view name) {
    GtkIconTheme *t = theme();
    return t && !name.empty() && gtk_icon_theme_has_icon(t, std::string(name).c_str());
}

std::optional<std::vector<std::uint8_t>> themed_icon_bytes(std::string_view name, int size) {
    GtkIconTheme *t = theme();
    std::string n(name);
    if (!t || !gtk_icon_theme_has_icon(t, n.c_str()))
        return std::nullopt;
    g_autoptr(GtkIconPaintable) icon = gtk_icon_theme_lookup_icon(t, n.c_str(), nullptr, std::max(size, 1), 1,
                                                                  GTK_TEXT_DIR_NONE, GtkIconLookupFlags(0));
    if (!icon)
        return std::nullopt;
    g_autoptr(GFile) file = gtk_icon_paintable_get_file(icon);
    g_autofree char *data = nullptr;
    gsize length = 0;
    if (!file || !g_file_load_contents(file, nullptr, &data, &length, nullptr, nullptr))
        return std::nullopt;
    return std::vector<std::uint8_t>(reinterpret_cast<std::uint8_t *>(data),
                                     reinterpret_cast<std::uint8_t *>(data) + length);
}

std::string symbolic_icon_name(std::string_view themed, std::string_view fallback, std::string_view svg) {
    if (theme_has_icon(themed))
        return std::string(themed);
    std::string name = std::string(fallback) + "-symbolic";
    GtkIconTheme *t = theme();
    if (!t || svg.empty())
        return name;
    thread_local std::set<std::string> written;
    thread_local bool path_added = false;
    // Laid out as part of the hicolor theme, which every theme falls back to: the
    // theme then lists the icon and treats it as symbolic (loose files it does not).
    std::filesystem::path dir = std::filesystem::path(g_get_user_cache_dir()) / "zox" / "symbols";
    if (!written.contains(name)) {
        std::error_code ec;
        std::filesystem::path actions = dir / "hicolor" / "scalable" / "actions";
        std::filesystem::create_directories(actions, ec);
        std::ofstream(actions / (name + ".svg"), std::ios::binary | std::ios::trunc) << svg;
        written.insert(name);
        if (path_added) {
            // The theme lists its folders once: setting the same path again makes it look anew.
            g_auto(GStrv) paths = gtk_icon_theme_get_search_path(t);
            gtk_icon_theme_set_search_path(t, paths);
        }
    }
    if (!path_added) {
        gtk_icon_theme_add_search_path(t, dir.c_str());
        path_added = true;
    }
    return name;
}

} // namespace platform::appkit
