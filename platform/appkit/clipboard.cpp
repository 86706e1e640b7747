/*
 * Puts content on the display's clipboard, lists what it holds, reads it back and reports changes,
 * with GDK doing the transfer. The public functions first fetch the default display's clipboard
 * and take a quiet exit when there is none. The two reads hand GDK their callback as a heap
 * object, and the completion function takes it back into a unique_ptr, so it is freed once however
 * the read ends.
 */
#include "platform/appkit/clipboard.h"

#include "platform/appkit/detail/stream_reader.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform::appkit {
namespace {

GdkClipboard *clipboard() {
    GdkDisplay *display = gdk_display_get_default();
    return display ? gdk_display_get_clipboard(display) : nullptr;
}

// The heap object is a copy of the shared pointer, so the vector lives until the last GBytes
// reference goes and the free function deletes that copy. data must not be null; clipboard_set
// skips such items before it calls this.
GBytes *bytes_of(const SharedBytes &data) {
    // GDK keeps our buffer alive instead of a copy of it.
    auto *keep = new SharedBytes(data);
    return g_bytes_new_with_free_func((*keep)->data(), (*keep)->size(),
                                      [](gpointer p) { delete static_cast<SharedBytes *>(p); }, keep);
}

void on_stream(GObject *source, GAsyncResult *result, gpointer data) {
    std::unique_ptr<std::pair<std::size_t, detail::ReadDone>> r(
        static_cast<std::pair<std::size_t, detail::ReadDone> *>(data));
    GInputStream *stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, nullptr);
    if (!stream) {
        zox_process::ffi_guard::contain([&] { r->second(std::nullopt); });
        return;
    }
    // The callback moves on to read_stream with its limit; the pair that stays behind holds a
    // moved-from function and is deleted on return.
    detail::read_stream(stream, r->first, std::move(r->second));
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
            g_autoptr(GBytes) b = bytes_of(item.data);
            providers.push_back(gdk_content_provider_new_for_bytes(item.mime.c_str(), b));
        }
    }
    // The union takes over the references collected in providers, so they are not released here.
    // The clipboard takes a reference of its own, and the autoptr drops ours.
    g_autoptr(GdkContentProvider) all = gdk_content_provider_new_union(providers.data(), providers.size());
    gdk_clipboard_set_content(board, all);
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
    // A string set by this process is listed by its GType, while another program's text shows up
    // as MIME types, so both are asked.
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
    // Each call adds one more handler with its own copy of the function, which the closure's
    // destroy notify deletes.
    auto *fn = new std::function<void()>(std::move(changed));
    g_signal_connect_data(
        board, "changed", G_CALLBACK(+[](GdkClipboard *, gpointer d) {
            zox_process::ffi_guard::contain([&] { (*static_cast<std::function<void()> *>(d))(); });
        }),
        fn, [](gpointer d, GClosure *) { delete static_cast<std::function<void()> *>(d); }, GConnectFlags(0));
}

// Without a clipboard, done runs before this returns; otherwise it runs later from the main loop.
// A failed read gives nullopt, while an empty text gives an empty string.
void clipboard_read_text(std::function<void(std::optional<std::string>)> done) {
    GdkClipboard *board = clipboard();
    if (!board) {
        done(std::nullopt);
        return;
    }
    auto *fn = new std::function<void(std::optional<std::string>)>(std::move(done));
    gdk_clipboard_read_text_async(
        board, nullptr,
        +[](GObject *source, GAsyncResult *result, gpointer d) {
            std::unique_ptr<std::function<void(std::optional<std::string>)>> f(
                static_cast<std::function<void(std::optional<std::string>)> *>(d));
            g_autofree char *text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
            std::optional<std::string> out;
            if (text)
                out = text;
            zox_process::ffi_guard::contain([&] { (*f)(std::move(out)); });
        },
        fn);
}

void clipboard_read(const std::string &mime, std::size_t limit,
                    std::function<void(std::optional<std::vector<std::uint8_t>>)> done) {
    GdkClipboard *board = clipboard();
    if (!board) {
        done(std::nullopt);
        return;
    }
    auto *r = new std::pair<std::size_t, detail::ReadDone>(limit, std::move(done));
    const char *mimes[] = {mime.c_str(), nullptr};
    gdk_clipboard_read_async(board, mimes, G_PRIORITY_DEFAULT, nullptr, on_stream, r);
}

} // namespace platform::appkit
