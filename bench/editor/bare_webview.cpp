// A bare WebKitWebView showing a text file in an editable <pre> that has the
// focus, at the editor's window size: the least a web view takes to put the
// same text on screen and to show a typed key, an anchor for the editor's
// start and keystrokes. Drawn as the editor's view is: without GPU
// compositing under GTK's software renderer, which is started as the
// editor starts it, and with its web context made as the editor makes it.
// Usage: bare_webview_anchor FILE
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    g_autofree char *text = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(argv[1], &text, &length, nullptr)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    g_autofree char *escaped = g_markup_escape_text(text, static_cast<gssize>(length));
    const std::string html =
        std::string("<!doctype html><meta charset=\"utf-8\"><body><pre contenteditable>") + escaped +
        "</pre><script>document.querySelector('pre').focus()</script>";
    const char *renderer = g_getenv("GSK_RENDERER");
    const bool software = renderer && g_str_equal(renderer, "cairo");
    // As the editor starts GTK: nothing draws with OpenGL under the software
    // renderer, so GDK is told not to set it up.
    const bool quiet_gl = software && !g_getenv("GDK_DEBUG");
    if (quiet_gl)
        g_setenv("GDK_DEBUG", "gl-disable", TRUE);
    gtk_init();
    if (quiet_gl)
        g_unsetenv("GDK_DEBUG");
    GtkWidget *window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window), "bare web view");
    gtk_window_set_default_size(GTK_WINDOW(window), 1136, 756);
    // As the editor makes its first web context under the software renderer:
    // without the DMA-BUF renderer, whose GL set-up would come first.
    const bool shared_memory = software && !g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    if (shared_memory)
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", TRUE);
    GtkWidget *view = webkit_web_view_new();
    if (shared_memory)
        g_unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    if (software)
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    gtk_window_set_child(GTK_WINDOW(window), view);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), html.c_str(), nullptr);
    gtk_window_present(GTK_WINDOW(window));
    while (g_list_model_get_n_items(gtk_window_get_toplevels()) > 0)
        g_main_context_iteration(nullptr, TRUE);
    return 0;
}
