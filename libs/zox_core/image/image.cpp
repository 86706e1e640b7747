/*
 * Turns image decodes and encodes into futures or callbacks, and decides when a toolkit bitmap is
 * released. A start function files a waiting entry under a fresh request number and then calls the
 * toolkit; the matching resolve function removes the entry and delivers the result to its callback
 * or to the cell its future polls. Releases go to the tree at once when it is not borrowed, and
 * otherwise queue in the thread's Group until a flush. A reset empties the pending maps, answers
 * their entries as unavailable and remembers the bitmap ids, so that a late success can still be
 * released.
 */
#include "zox_core/image/image.h"

#include "zox_core/tree/tree_access.h"

#include <algorithm>
#include <utility>

namespace zox_core::image {

using zox_spec::BitmapId;
using zox_spec::ImageError;

Group &group() {
    auto &g = tls().image;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

namespace {

// Empties the cell as it reads, so a result is handed out once. The destructor of DecodeFuture
// relies on this: whatever it still finds there was never turned into a handle.
template <class T, class E> std::optional<std::expected<T, E>> take_result(Shared<T, E> &shared) {
    return shared.result.with_mut([](auto &r) { return std::exchange(r, std::nullopt); });
}

template <class T, class E> void store_waker(Shared<T, E> &shared, const zox_async::Waker &waker) {
    shared.waker.with_mut([&](auto &w) { w = waker; });
}

// Whether the tree is installed and not in use.
bool tree_free() {
    auto &cell = tls().tree.tree;
    // The borrow check comes first, so the cell is not entered while something else holds it.
    return !cell.is_borrowed() && cell.with([](const std::unique_ptr<TreeOps> &t) { return bool(t); });
}

// Ownership begins here: until now the id is a bare number that somebody must release by hand, and
// from here on the last Bitmap handle does it.
std::expected<Bitmap, ImageError> to_bitmap(std::expected<Decoded, ImageError> r) {
    if (!r)
        return std::unexpected(r.error());
    return bitmap_from(r->first, std::move(r->second));
}

// The borrow lasts only for the swap, so the caller can run callbacks over the contents while the
// cell is free to take new entries.
template <class T> T take_all(zox_process::BorrowCell<T> &cell) {
    T taken;
    cell.with_mut([&](T &m) { taken.swap(m); });
    return taken;
}

} // namespace

// A callback takes precedence over the shared cell, which then stays empty and wakes nobody.
template <class T, class E> void deliver(Waiting<T, E> waiting, std::expected<T, E> result) {
    if (waiting.callback) {
        auto callback = std::move(waiting.callback);
        callback(std::move(result));
        return;
    }
    // The result is stored before the waker runs, so a task polled at once finds it. The waker is
    // taken out in a step of its own, and waking happens with neither cell borrowed.
    waiting.shared->result.with_mut([&](auto &r) { r = std::move(result); });
    auto waker = waiting.shared->waker.with_mut([](auto &w) { return std::exchange(w, std::nullopt); });
    if (waker)
        std::move(*waker).wake_by_value();
}
// The template's body is in this source, so other sources can link only against the pairings
// instantiated here.
template void deliver(Waiting<Decoded>, std::expected<Decoded, ImageError>);
template void deliver(Waiting<Bytes>, std::expected<Bytes, ImageError>);
template void deliver(Waiting<Decoded, zox_spec::ExportError>, std::expected<Decoded, zox_spec::ExportError>);
template void deliver(Waiting<Bytes, zox_spec::ExportError>, std::expected<Bytes, zox_spec::ExportError>);

BitmapInner::~BitmapInner() {
    try {
        release_bitmap(id);
    } catch (...) {
        // A drop step never throws: at worst the bitmap is not released.
    }
}

Bitmap bitmap_from(BitmapId id, zox_spec::BitmapInfo info) {
    return Bitmap(std::make_shared<BitmapInner>(id, std::move(info)));
}

std::ostream &operator<<(std::ostream &out, const Bitmap &bitmap) {
    return out << "Bitmap { id: " << bitmap.id() << ", info: " << bitmap.info() << " }";
}

EncodeFuture Bitmap::encode(zox_spec::EncodeOptions options) const {
    return EncodeFuture(std::move(options), *this);
}

std::optional<zox_spec::ImageProperties> Bitmap::properties() const {
    return with_tree([&](TreeOps &tree) { return tree.app().image_properties(id()); });
}

void release_bitmap(BitmapId id) {
    // A handle can outlive the thread's state, and then there is no queue or tree left to reach.
    if (tls_gone())
        return;
    auto &cell = tls().tree.tree;
    if (cell.is_borrowed()) {
        // This happens when, for example, the last handle goes while a tree call is running. The
        // pump request is what gives the queued id a later chance.
        group().deferred_release.with_mut([&](auto &list) { list.push_back(id); });
        request_pump();
        return;
    }
    with_tree_if_free([&](TreeOps &tree) { tree.app().release_image(id); });
}

void flush_deferred_releases() {
    if (tls_gone())
        return;
    // The queue is swapped out first, so an id that has to go back waits for the next flush
    // instead of being visited again by this loop.
    std::vector<BitmapId> taken;
    group().deferred_release.with_mut([&](auto &list) { taken.swap(list); });
    for (BitmapId id : taken) {
        if (!with_tree_if_free([&](TreeOps &tree) { tree.app().release_image(id); }))
            group().deferred_release.with_mut([&](auto &list) { list.push_back(id); });
    }
}

std::size_t deferred_release_count() {
    return group().deferred_release.with([](const auto &list) { return list.size(); });
}

std::uint64_t start_decode(const zox_spec::SharedBytes &bytes, std::shared_ptr<Shared<Decoded>> shared,
                           std::move_only_function<void(std::expected<Decoded, ImageError>)> callback) {
    Group &g = group();
    // Decodes, encodes and both kinds of rendering draw from this one counter, so a request number
    // identifies one request across all the pending maps and in orphaned.
    std::uint64_t request = g.next_req++;
    // The id is issued before the toolkit has decoded anything, so it is already known if the
    // future is dropped or a reset comes before the answer.
    BitmapId id = g.next_bitmap++;
    // A caller with only a callback still gets a cell, so code that reads the shared state need
    // not test for null.
    Waiting<Decoded> waiting{shared ? std::move(shared) : std::make_shared<Shared<Decoded>>(),
                             std::move(callback)};
    std::optional<std::pair<BitmapId, Waiting<Decoded>>> replaced;
    g.pending_decode.with_mut([&](auto &map) {
        auto &slot = map[request];
        // Whatever the slot held is moved out and destroyed after the borrow ends, because
        // destroying a callback can run code that comes back to this map. For a fresh request it
        // is just an empty pair.
        replaced = std::exchange(slot, std::pair(id, std::move(waiting)));
    });
    // The entry must be on file before this call. If the toolkit answers before returning, the
    // resolve function would otherwise find no such request and drop the result.
    with_tree([&](TreeOps &tree) { tree.app().decode_image(request, id, bytes); });
    return request;
}

std::uint64_t start_encode(BitmapId id, const zox_spec::EncodeOptions &options,
                           std::shared_ptr<Shared<Bytes>> shared,
                           std::move_only_function<void(std::expected<Bytes, ImageError>)> callback) {
    Group &g = group();
    std::uint64_t request = g.next_req++;
    // No bitmap id is issued here: an encode yields plain bytes, so an abandoned or failed one
    // leaves nothing to release.
    Waiting<Bytes> waiting{shared ? std::move(shared) : std::make_shared<Shared<Bytes>>(),
                           std::move(callback)};
    g.pending_encode.with_mut([&](auto &map) { map[request] = std::move(waiting); });
    with_tree([&](TreeOps &tree) { tree.app().encode_image(request, id, options); });
    return request;
}

DecodeFuture::DecodeFuture(zox_spec::SharedBytes bytes)
    : shared_(std::make_shared<Shared<Decoded>>()), bytes_(std::move(bytes)) {}

DecodeFuture::~DecodeFuture() {
    // The cell pointer is null in a future that was moved from, and the new owner then carries the
    // duty to clean up.
    if (!shared_ || tls_gone())
        return;
    try {
        // A decoded bitmap no handle owns yet.
        if (auto left = take_result(*shared_); left && *left)
            release_bitmap((*left)->first);
    } catch (...) {
    }
    // Covers an answer still to come: resolve_bitmap_result sees the mark and releases the bitmap
    // instead of storing it where nobody will look.
    shared_->abandoned = true;
}

zox_async::Poll<std::expected<Bitmap, ImageError>> DecodeFuture::poll(zox_async::Context &cx) {
    using P = zox_async::Poll<std::expected<Bitmap, ImageError>>;
    if (auto r = take_result(*shared_))
        return P::ready(to_bitmap(std::move(*r)));
    if (!started_) {
        // Set before the support check, so a later poll does not begin the request again,
        // whichever way this one ends.
        started_ = true;
        if (image_decode_support() == zox_spec::Support::Unsupported)
            return P::ready(std::unexpected(ImageError::Unavailable));
        // Moved into a local, so the future no longer holds the encoded input while it waits.
        zox_spec::SharedBytes bytes = std::move(bytes_);
        start_decode(bytes, shared_, {});
        // An answer given during start_decode came before any waker was stored. Without this
        // second look the task would go to sleep with its result ready and nothing to wake it.
        if (auto r = take_result(*shared_))
            return P::ready(to_bitmap(std::move(*r)));
    }
    // Stored again on each pending poll, so the wake goes to the task that polled last.
    store_waker(*shared_, cx.waker());
    return P::pending();
}

// The future keeps its own Bitmap handle, so the bitmap is not released during the encode even if
// the caller drops every other handle.
EncodeFuture::EncodeFuture(zox_spec::EncodeOptions options, Bitmap bitmap)
    : options_(std::move(options)), bitmap_(std::move(bitmap)), shared_(std::make_shared<Shared<Bytes>>()) {}

zox_async::Poll<std::expected<Bytes, ImageError>> EncodeFuture::poll(zox_async::Context &cx) {
    using P = zox_async::Poll<std::expected<Bytes, ImageError>>;
    if (auto r = take_result(*shared_))
        return P::ready(std::move(*r));
    if (!started_) {
        started_ = true;
        if (image_encode_support() == zox_spec::Support::Unsupported)
            return P::ready(std::unexpected(ImageError::Unavailable));
        start_encode(bitmap_.id(), options_, shared_, {});
        if (auto r = take_result(*shared_))
            return P::ready(std::move(*r));
    }
    store_waker(*shared_, cx.waker());
    return P::pending();
}

DecodeFuture decode(zox_spec::SharedBytes bytes) {
    return DecodeFuture(std::move(bytes));
}

// Decodes and renderings share this path and differ only in their map and error type. Say request
// 7 was issued bitmap 4. A success for 7 is delivered if someone still waits, and releases 4 if
// the future was dropped. After a reset, 7 is found in orphaned instead, and a success releases 4
// while an error is just forgotten.
template <class E>
void resolve_bitmap_result(
    zox_process::BorrowCell<std::map<std::uint64_t, std::pair<BitmapId, Waiting<Decoded, E>>>> &pending,
    std::uint64_t request, const std::expected<zox_spec::BitmapInfo, E> &result) {
    // The entry leaves the map inside the borrow and is used after it, so a callback may start new
    // requests in the same map.
    std::optional<std::pair<BitmapId, Waiting<Decoded, E>>> entry;
    pending.with_mut([&](auto &map) {
        if (auto it = map.find(request); it != map.end()) {
            entry = std::move(it->second);
            map.erase(it);
        }
    });
    if (!entry) {
        // Failed by a reset: a late success still holds a bitmap to release.
        std::optional<BitmapId> orphan = group().orphaned.with_mut([&](auto &map) -> std::optional<BitmapId> {
            auto it = map.find(request);
            if (it == map.end())
                return std::nullopt;
            BitmapId id = it->second;
            map.erase(it);
            return id;
        });
        if (orphan && result)
            release_bitmap(*orphan);
        return;
    }
    auto &[id, waiting] = *entry;
    // With a callback set, the flag is not consulted, since the callback itself is the receiver.
    if (waiting.callback || !waiting.shared->abandoned) {
        std::expected<Decoded, E> delivered =
            result ? std::expected<Decoded, E>(Decoded(id, *result)) : std::unexpected(result.error());
        deliver(std::move(waiting), std::move(delivered));
    } else if (result) {
        release_bitmap(id);
    }
}

template void resolve_bitmap_result(
    zox_process::BorrowCell<std::map<std::uint64_t, std::pair<BitmapId, Waiting<Decoded, ImageError>>>> &,
    std::uint64_t, const std::expected<zox_spec::BitmapInfo, ImageError> &);
template void resolve_bitmap_result(
    zox_process::BorrowCell<
        std::map<std::uint64_t, std::pair<BitmapId, Waiting<Decoded, zox_spec::ExportError>>>> &,
    std::uint64_t, const std::expected<zox_spec::BitmapInfo, zox_spec::ExportError> &);

void resolve_image_decode(const zox_spec::Event::ImageDecoded &event) {
    resolve_bitmap_result(group().pending_decode, event.request, event.result);
}

// A request no longer on file, such as one a reset has already answered, is ignored; its result is
// bytes, with no bitmap to release.
void resolve_image_encode(const zox_spec::Event::ImageEncoded &event) {
    std::optional<Waiting<Bytes>> entry;
    group().pending_encode.with_mut([&](auto &map) {
        if (auto it = map.find(event.request); it != map.end()) {
            entry = std::move(it->second);
            map.erase(it);
        }
    });
    if (entry)
        deliver(std::move(*entry), event.result);
}

// The request and bitmap counters keep running across a reset, so a late answer to an old request
// cannot match a new one.
void reset() {
    if (tls_gone())
        return;
    Group &g = group();
    // All four maps are emptied before anything is delivered. A callback may start new requests,
    // and those land in the fresh maps instead of being failed along with the old ones.
    auto decodes = take_all(g.pending_decode);
    auto encodes = take_all(g.pending_encode);
    auto bitmaps = take_all(g.pending_bitmap);
    auto pdfs = take_all(g.pending_pdf);
    // Encodes and PDFs are left out because they carry no bitmap id.
    g.orphaned.with_mut([&](auto &map) {
        for (const auto &[request, entry] : decodes)
            map[request] = entry.first;
        for (const auto &[request, entry] : bitmaps)
            map[request] = entry.first;
    });
    for (auto &[request, entry] : decodes)
        deliver(std::move(entry.second),
                std::expected<Decoded, ImageError>(std::unexpected(ImageError::Unavailable)));
    for (auto &[request, waiting] : encodes)
        deliver(std::move(waiting),
                std::expected<Bytes, ImageError>(std::unexpected(ImageError::Unavailable)));
    for (auto &[request, entry] : bitmaps)
        deliver(std::move(entry.second), std::expected<Decoded, zox_spec::ExportError>(
                                             std::unexpected(zox_spec::ExportError::unavailable())));
    for (auto &[request, waiting] : pdfs)
        deliver(std::move(waiting), std::expected<Bytes, zox_spec::ExportError>(
                                        std::unexpected(zox_spec::ExportError::unavailable())));
    // The toolkit survives a remount: hand it the queued releases while it is still reachable.
    std::vector<BitmapId> queued;
    // Emptied after the deliveries, so releases that the callbacks above queued are included.
    g.deferred_release.with_mut([&](auto &list) { queued.swap(list); });
    for (BitmapId id : queued)
        with_tree_if_free([&](TreeOps &tree) { tree.app().release_image(id); });
    // The cached answer goes with the old tree; the next canvas_exports call asks again.
    g.exports.reset();
}

CanvasExports canvas_exports() {
    Group &g = group();
    if (g.exports)
        return *g.exports;
    // The all-false answer is not cached, so a call made once the tree is back can still learn the
    // real one.
    if (!tree_free())
        return {};
    CanvasExports e;
    e.bitmap = support(zox_spec::cap_ordinal(zox_spec::Cap::CanvasBitmap)) != zox_spec::Support::Unsupported;
    e.pdf = support(zox_spec::cap_ordinal(zox_spec::Cap::CanvasPdf)) != zox_spec::Support::Unsupported;
    // Formats are asked for only when bitmaps can be rendered, so png is never true while bitmap
    // is false.
    if (e.bitmap) {
        auto formats = image_encode_formats();
        e.png = std::find(formats.begin(), formats.end(), zox_spec::ImageFormat::Png) != formats.end();
    }
    g.exports = e;
    return e;
}

zox_spec::Support support(std::uint8_t capability) {
    return with_tree([&](TreeOps &tree) { return tree.capability(capability); });
}
zox_spec::Support image_decode_support() {
    return support(zox_spec::cap_ordinal(zox_spec::Cap::ImageDecode));
}
zox_spec::Support image_encode_support() {
    return support(zox_spec::cap_ordinal(zox_spec::Cap::ImageEncode));
}
std::vector<zox_spec::ImageFormat> image_encode_formats() {
    return with_tree([](TreeOps &tree) { return tree.app().encode_formats(); });
}

} // namespace zox_core::image
