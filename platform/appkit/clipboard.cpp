#include "platform/appkit/clipboard.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform::appkit {
namespace {

GdkClipboard *clipboard() {
    GdkDisplay *display = gdk_display_get_default();
    return display ? gdk_display_get_clipboard(display) : nullptr;
}

GBytes *bytes_of(const SharedBytes &data) {
    // GDK keeps our buffer alive instead of a copy of it.
    auto *keep = new SharedBytes(data);
    return g_bytes_new_with_free_func((*keep)->data(), (*keep)->size(),
                                      [](gpointer p) { delete static_cast<SharedBytes *>(p); }, keep);
}

struct Reader {
    std::function<void(std::optional<std::vector<std::uint8_t>>)> done;
    std::size_t limit = 0;
    std::vector<std::uint8_t> bytes;
    GInputStream *stream = nullptr;

    void finish(std::optional<std::vector<std::uint8_t>> result) {
        if (stream)
            g_object_unref(stream);
        auto callback = std::move(done);
        delete this;
        zox_process::ffi_guard::contain([&] { callback(std::move(result)); });
    }
};

constexpr gsize kChunk = 256 * 1024;

void on_chunk(GObject *source, GAsyncResult *result, gpointer data) {
    auto *r = static_cast<Reader *>(data);
    GBytes *chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
    if (!chunk) {
        r->finish(std::nullopt);
        return;
    }
    gsize n = 0;
    auto *p = static_cast<const std::uint8_t *>(g_bytes_get_data(chunk, &n));
    if (n == 0) {
        g_bytes_unref(chunk);
        r->finish(std::move(r->bytes));
        return;
    }
    r->bytes.insert(r->bytes.end(), p, p + n);
    g_bytes_unref(chunk);
    // One byte past the limit tells enough: the rest is never read.
    if (r->bytes.size() > r->limit) {
        r->bytes.resize(r->limit + 1);
        r->finish(std::move(r->bytes));
        return;
    }
    gsize want = std::min<gsize>(kChunk, r->limit + 1 - r->bytes.size());
    g_input_stream_read_bytes_async(r->stream, want, G_PRIORITY_DEFAULT, nullptr, on_chunk, r);
}

void on_stream(GObject *source, GAsyncResult *result, gpointer data) {
    auto *r = static_cast<Reader *>(data);
    r->stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, nullptr);
    if (!r->stream) {
        r->finish(std::nullopt);
        return;
    }
    g_input_stream_read_bytes_async(r->stream, std::min<gsize>(kChunk, r->limit + 1), G_PRIORITY_DEFAULT, nullptr,
                                    on_chunk, r);
}

} // namespace

void clipboard_set(const std::vector<MimeData> &items) {
    GdkClipboard *board = clipboard();
    if (!board)
        return;
    std::vector<GdkContentProvider *> providers;
    for (const MimeData &item : items) {
        if (!item.data)
            continue;
        if (item.mime == kClipboardText) {
            std::string text(item.data->begin(), item.data->end());
            providers.push_back(gdk_content_provider_new_typed(G_TYPE_STRING, text.c_str()));
        } else {
            GBytes *b = bytes_of(item.data);
            providers.push_back(gdk_content_provider_new_for_bytes(item.mime.c_str(), b));
            g_bytes_unref(b);
        }
    }
    GdkContentProvider *all = gdk_content_provider_new_union(providers.data(), providers.size());
    gdk_clipboard_set_content(board, all);
    g_object_unref(all);
}

ClipboardFormats clipboard_formats() {
    ClipboardFormats out;
    GdkClipboard *board = clipboard();
    if (!board)
        return out;
    GdkContentFormats *formats = gdk_clipboard_get_formats(board);
    gsize n = 0;
    const char *const *mimes = gdk_content_formats_get_mime_types(formats, &n);
    for (gsize i = 0; i < n; ++i)
        out.mimes.emplace_back(mimes[i]);
    out.text = gdk_content_formats_contain_gtype(formats, G_TYPE_STRING) ||
               gdk_content_formats_contain_mime_type(formats, kClipboardText) ||
               gdk_content_formats_contain_mime_type(formats, "text/plain");
    out.local = gdk_clipboard_is_local(board);
    return out;
}

void clipboard_watch(std::function<void()> changed) {
    GdkClipboard *board = clipboard();
    if (!board)
        return;
    auto *fn = new std::function<void()>(std::move(changed));
    g_signal_connect_data(board, "changed", G_CALLBACK(+[](GdkClipboard *, gpointer d) {
                              zox_process::ffi_guard::contain([&] { (*static_cast<std::function<void()> *>(d))(); });
                          }),
                          fn, [](gpointer d, GClosure *) { delete static_cast<std::function<void()> *>(d); },
                          GConnectFlags(0));
}

void clipboard_read_text(std::function<void(std::optional<std::string>)> done) {
    GdkClipboard *board = clipboard();
    if (!board) {
        done(std::nullopt);
        return;
    }
    auto *fn = new std::function<void(std::optional<std::string>)>(std::move(done));
    gdk_clipboard_read_text_async(board, nullptr, +[](GObject *source, GAsyncResult *result, gpointer d) {
        std::unique_ptr<std::function<void(std::optional<std::string>)>> f(
            static_cast<std::function<void(std::optional<std::string>)> *>(d));
        char *text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
        std::optional<std::string> out;
        if (text)
            out = text;
        g_free(text);
        zox_process::ffi_guard::contain([&] { (*f)(std::move(out)); });
    }, fn);
}

void clipboard_read(const std::string &mime, std::size_t limit,
                    std::function<void(std::optional<std::vector<std::uint8_t>>)> done) {
    GdkClipboard *board = clipboard();
    if (!board) {
        done(std::nullopt);
        return;
    }
    auto *r = new Reader{std::move(done), limit, {}, nullptr};
    const char *mimes[] = {mime.c_str(), nullptr};
    gdk_clipboard_read_async(board, mimes, G_PRIORITY_DEFAULT, nullptr, on_stream, r);
}

} // namespace platform::appkit
