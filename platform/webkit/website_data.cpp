#include "platform/webkit/website_data.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace platform::webkit {

namespace {

WebKitWebView *wk(WebView &view) {
    return WEBKIT_WEB_VIEW(view.widget());
}

WebKitNetworkSession *session_of(WebView &view) {
    WebKitNetworkSession *s = webkit_web_view_get_network_session(wk(view));
    return s ? s : webkit_network_session_get_default();
}

// A callback that runs only while the view lives.
struct ViewCall {
    GWeakRef view;
    explicit ViewCall(WebView &v) : ViewCall(wk(v)) {}
    explicit ViewCall(WebKitWebView *v) { g_weak_ref_init(&view, v); }
    ~ViewCall() { g_weak_ref_clear(&view); }
    bool alive() {
        g_autoptr(GObject) o = static_cast<GObject *>(g_weak_ref_get(&view));
        return o != nullptr;
    }
};

} // namespace

ParsedCookie parse_cookie(const std::string &line, const std::string &url) {
    g_autoptr(GUri) origin = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (!origin)
        return nullptr;
    SoupCookie *c = soup_cookie_parse(line.c_str(), origin);
    if (!c)
        return nullptr;
    return ParsedCookie(c, [](void *p) { soup_cookie_free(static_cast<SoupCookie *>(p)); });
}

void add_cookie(WebView &view, ParsedCookie cookie, std::function<void()> done) {
    struct D {
        ParsedCookie cookie;
        std::function<void()> done;
    };
    WebKitCookieManager *cm = webkit_network_session_get_cookie_manager(session_of(view));
    auto *d = new D{cookie, std::move(done)};
    webkit_cookie_manager_add_cookie(
        cm, static_cast<SoupCookie *>(cookie.get()), nullptr,
        [](GObject *src, GAsyncResult *result, gpointer data) {
            std::unique_ptr<D> d(static_cast<D *>(data));
            g_autoptr(GError) error = nullptr;
            webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(src), result, &error);
            d->done();
        },
        d);
}

void all_cookies(WebView &view, std::function<void(std::vector<Cookie>)> done) {
    using D = std::function<void(std::vector<Cookie>)>;
    WebKitCookieManager *cm = webkit_network_session_get_cookie_manager(session_of(view));
    webkit_cookie_manager_get_all_cookies(
        cm, nullptr,
        [](GObject *src, GAsyncResult *result, gpointer data) {
            std::unique_ptr<D> d(static_cast<D *>(data));
            GList *list =
                webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(src), result, nullptr);
            std::vector<Cookie> out;
            for (GList *l = list; l; l = l->next) {
                auto *c = static_cast<SoupCookie *>(l->data);
                auto text = [](const char *s) { return std::string(s ? s : ""); };
                out.push_back({text(soup_cookie_get_name(c)), text(soup_cookie_get_value(c)),
                               text(soup_cookie_get_domain(c)), text(soup_cookie_get_path(c)),
                               soup_cookie_get_secure(c) != FALSE});
            }
            g_list_free_full(list, [](gpointer c) { soup_cookie_free(static_cast<SoupCookie *>(c)); });
            (*d)(std::move(out));
        },
        new D(std::move(done)));
}

void clear_website_data(WebView &view, std::function<void()> done) {
    using D = std::function<void()>;
    WebKitWebsiteDataManager *m = webkit_network_session_get_website_data_manager(session_of(view));
    webkit_website_data_manager_clear(
        m, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
        [](GObject *src, GAsyncResult *result, gpointer data) {
            std::unique_ptr<D> d(static_cast<D *>(data));
            webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(src), result, nullptr);
            (*d)();
        },
        new D(std::move(done)));
}

void find_text(WebView &view, const std::string &text, bool backwards, std::function<void(bool)> done) {
    struct D {
        std::function<void(bool)> done;
        WebKitFindController *fc;
        gulong found = 0, failed = 0;
        void answer(bool hit) {
            g_signal_handler_disconnect(fc, found);
            g_signal_handler_disconnect(fc, failed);
            auto f = std::move(done);
            g_object_unref(fc);
            delete this;
            f(hit);
        }
    };
    WebKitFindController *fc = webkit_web_view_get_find_controller(wk(view));
    auto *d = new D{std::move(done), static_cast<WebKitFindController *>(g_object_ref(fc))};
    d->found = g_signal_connect(
        fc, "found-text",
        G_CALLBACK(+[](WebKitFindController *, guint, gpointer p) { static_cast<D *>(p)->answer(true); }), d);
    d->failed = g_signal_connect(
        fc, "failed-to-find-text",
        G_CALLBACK(+[](WebKitFindController *, gpointer p) { static_cast<D *>(p)->answer(false); }), d);
    guint32 options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
    if (backwards)
        options |= WEBKIT_FIND_OPTIONS_BACKWARDS;
    webkit_find_controller_search(fc, text.c_str(), options, G_MAXUINT);
}

std::optional<double> scale_factor(WebView &view) {
    GtkWidget *w = view.widget();
    if (!gtk_widget_get_native(w))
        return std::nullopt;
    return static_cast<double>(gtk_widget_get_scale_factor(w));
}

double view_width(WebView &view) {
    return static_cast<double>(gtk_widget_get_width(view.widget()));
}

namespace {

cairo_status_t append_png(void *closure, const unsigned char *data, unsigned int length) {
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The texture drawn at the pixel width (the height in proportion) as PNG bytes.
std::optional<std::string> png_of(GdkTexture *texture, std::optional<int> pixel_width) {
    const int w = gdk_texture_get_width(texture), h = gdk_texture_get_height(texture);
    if (w <= 0 || h <= 0)
        return std::nullopt;
    cairo_surface_t *src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(src);
    gdk_texture_download(texture, cairo_image_surface_get_data(src),
                         static_cast<gsize>(cairo_image_surface_get_stride(src)));
    cairo_surface_mark_dirty(src);
    const int out_w = pixel_width && *pixel_width > 0 ? *pixel_width : w;
    const int out_h = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * out_w / w)));
    cairo_surface_t *dst = src;
    if (out_w != w) {
        dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out_w, out_h);
        cairo_t *cr = cairo_create(dst);
        cairo_scale(cr, static_cast<double>(out_w) / w, static_cast<double>(out_h) / h);
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    std::string png;
    const cairo_status_t status = cairo_surface_write_to_png_stream(dst, append_png, &png);
    if (dst != src)
        cairo_surface_destroy(dst);
    cairo_surface_destroy(src);
    if (status != CAIRO_STATUS_SUCCESS || png.empty())
        return std::nullopt;
    return png;
}

} // namespace

void snapshot_png(WebView &view, std::optional<double> width,
                  std::function<void(std::expected<std::string, std::string>)> done) {
    struct D : ViewCall {
        using ViewCall::ViewCall;
        std::optional<int> pixel_width;
        std::function<void(std::expected<std::string, std::string>)> done;
    };
    auto *d = new D(view);
    d->done = std::move(done);
    if (width)
        d->pixel_width = static_cast<int>(std::floor(*width * scale_factor(view).value_or(1.0)));
    webkit_web_view_get_snapshot(
        wk(view), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject *src, GAsyncResult *result, gpointer data) {
            std::unique_ptr<D> d(static_cast<D *>(data));
            g_autoptr(GError) error = nullptr;
            g_autoptr(GdkTexture) texture =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(src), result, &error);
            if (!d->alive())
                return;
            if (!texture) {
                d->done(std::unexpected(std::string(error && error->message ? error->message : "")));
                return;
            }
            auto png = png_of(texture, d->pixel_width);
            g_clear_object(&texture);
            if (png)
                d->done(std::move(*png));
            else
                d->done(std::unexpected(std::string("PNG encoding failed")));
        },
        d);
}

void print_dialog(WebView &view, std::function<void()> done) {
    {
        g_autoptr(WebKitPrintOperation) op = webkit_print_operation_new(wk(view));
        GtkRoot *root = gtk_widget_get_root(view.widget());
        webkit_print_operation_run_dialog(op, GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr);
    }
    done();
}

namespace {

// One sheet as wide and as tall as the page's content, no margins, so the PDF is one long
// page laid out at the view's width. WebKit lays a printed sheet out at 1.25 CSS px per
// point at the least, so the sheet is the page's size in px divided by that. Sizes the
// page cannot give fall back to A4.
GtkPageSetup *one_long_page(double css_width, double css_height) {
    constexpr double px_per_point = 1.25;
    GtkPageSetup *setup = gtk_page_setup_new();
    g_autoptr(GtkPaperSize) a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    const double width =
        css_width > 0 ? std::ceil(css_width) / px_per_point : gtk_paper_size_get_width(a4, GTK_UNIT_POINTS);
    const double height = css_height > 0 ? std::ceil(css_height) / px_per_point
                                         : gtk_paper_size_get_height(a4, GTK_UNIT_POINTS);
    GtkPaperSize *paper = gtk_paper_size_new_custom("zox-page", "Page", width, height, GTK_UNIT_POINTS);
    gtk_page_setup_set_paper_size(setup, paper);
    gtk_paper_size_free(paper);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_POINTS);
    return setup;
}

void print_pdf_sized(WebKitWebView *view, GtkPageSetup *setup,
                     std::function<void(std::optional<std::string>)> done);

} // namespace

void print_pdf(WebView &view, std::function<void(std::optional<std::string>)> done) {
    struct D : ViewCall {
        using ViewCall::ViewCall;
        std::function<void(std::optional<std::string>)> done;
    };
    auto *d = new D(view);
    d->done = std::move(done);
    static const char script[] =
        "[document.documentElement.scrollWidth, document.documentElement.scrollHeight]";
    webkit_web_view_evaluate_javascript(
        wk(view), script, -1, nullptr, nullptr, nullptr,
        [](GObject *src, GAsyncResult *result, gpointer data) {
            std::unique_ptr<D> d(static_cast<D *>(data));
            g_autoptr(GError) error = nullptr;
            g_autoptr(JSCValue) size =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(src), result, &error);
            if (!d->alive())
                return;
            double width = 0, height = 0;
            if (size && jsc_value_is_array(size)) {
                g_autoptr(JSCValue) w = jsc_value_object_get_property_at_index(size, 0);
                g_autoptr(JSCValue) h = jsc_value_object_get_property_at_index(size, 1);
                if (jsc_value_is_number(w) && jsc_value_is_number(h)) {
                    width = jsc_value_to_double(w);
                    height = jsc_value_to_double(h);
                }
            }
            g_autoptr(GtkPageSetup) setup = one_long_page(width, height);
            print_pdf_sized(WEBKIT_WEB_VIEW(src), setup, std::move(d->done));
        },
        d);
}

namespace {

void print_pdf_sized(WebKitWebView *view, GtkPageSetup *setup,
                     std::function<void(std::optional<std::string>)> done) {
    g_autofree gchar *path = nullptr;
    const int fd = g_file_open_tmp("zox-page-XXXXXX.pdf", &path, nullptr);
    if (fd < 0) {
        done(std::nullopt);
        return;
    }
    close(fd);
    struct D : ViewCall {
        using ViewCall::ViewCall;
        std::string path;
        std::function<void(std::optional<std::string>)> done;
        bool failed = false;
    };
    auto *d = new D(view);
    d->path = path;
    d->done = std::move(done);
    g_autofree gchar *uri = g_filename_to_uri(path, nullptr, nullptr);
    g_autoptr(GtkPrintSettings) settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    WebKitPrintOperation *op = webkit_print_operation_new(view);
    webkit_print_operation_set_print_settings(op, settings);
    webkit_print_operation_set_page_setup(op, setup);
    g_signal_connect(op, "failed", G_CALLBACK(+[](WebKitPrintOperation *, GError *, gpointer p) {
                         static_cast<D *>(p)->failed = true;
                     }),
                     d);
    g_signal_connect(op, "finished", G_CALLBACK(+[](WebKitPrintOperation *op, gpointer p) {
                         std::unique_ptr<D> d(static_cast<D *>(p));
                         std::optional<std::string> bytes;
                         if (!d->failed) {
                             std::ifstream in(d->path, std::ios::binary);
                             std::string content((std::istreambuf_iterator<char>(in)),
                                                 std::istreambuf_iterator<char>());
                             if (content.starts_with("%PDF"))
                                 bytes = std::move(content);
                         }
                         std::remove(d->path.c_str());
                         g_object_unref(op);
                         if (d->alive())
                             d->done(std::move(bytes));
                     }),
                     d);
    webkit_print_operation_print(op);
}

} // namespace

} // namespace platform::webkit
