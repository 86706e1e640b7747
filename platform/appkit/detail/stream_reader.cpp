/*
 * Reads a stream chunk by chunk on the main loop. A heap-allocated Reader travels as the callback
 * data: next asks for a chunk, on_chunk appends it and either asks again or calls finish, which
 * releases the stream and the Reader.
 */
#include "platform/appkit/detail/stream_reader.h"

#include "zox_process/ffi_guard/contain.h"

#include <gio/gio.h>

#include <algorithm>

namespace platform::appkit::detail {
namespace {

constexpr gsize kChunk = 256 * 1024;

struct Reader {
    ReadDone done;
    std::size_t limit = 0;
    std::vector<std::uint8_t> bytes;
    GInputStream *stream = nullptr;

    void finish(std::optional<std::vector<std::uint8_t>> result) {
        g_object_unref(stream);
        // Moved out before the delete, so the callback runs with the Reader and its stream
        // reference already gone.
        auto callback = std::move(done);
        delete this;
        zox_process::ffi_guard::contain([&] { callback(std::move(result)); });
    }
    void next();
};

void on_chunk(GObject *source, GAsyncResult *result, gpointer data) {
    auto *r = static_cast<Reader *>(data);
    g_autoptr(GBytes) chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
    if (!chunk) {
        r->finish(std::nullopt);
        return;
    }
    gsize n = 0;
    auto *p = static_cast<const std::uint8_t *>(g_bytes_get_data(chunk, &n));
    // No bytes means the end of the stream, not an error; an empty stream gives an empty vector.
    if (n == 0) {
        r->finish(std::move(r->bytes));
        return;
    }
    r->bytes.insert(r->bytes.end(), p, p + n);
    // One byte past the limit tells enough: the rest is never read.
    if (r->bytes.size() > r->limit) {
        r->bytes.resize(r->limit + 1);
        r->finish(std::move(r->bytes));
        return;
    }
    r->next();
}

void Reader::next() {
    // At most `limit` bytes are held here, so at least one is asked for: with limit 10 and 10
    // held, the one-byte read tells the exact end from an overrun.
    gsize want = std::min<gsize>(kChunk, limit + 1 - bytes.size());
    g_input_stream_read_bytes_async(stream, want, G_PRIORITY_DEFAULT, nullptr, on_chunk, this);
}

} // namespace

void read_stream(GInputStream *stream, std::size_t limit, ReadDone done) {
    auto *r = new Reader{std::move(done), limit, {}, stream};
    r->next();
}

} // namespace platform::appkit::detail
