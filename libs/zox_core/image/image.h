#pragma once
// Image decoding, encoding and rendering as futures over the toolkit's
// asynchronous requests, and the bitmaps the toolkit keeps under ids the core
// issues. A bitmap is released when its last Bitmap handle goes; a release
// never enters a busy tree but waits for the next pump round.
#include "zox_core/image/image_group.h"

#include "zox_spec/draw/draw_op.h"
#include "zox_spec/event/event.h"
#include "zox_spec/support/cap.h"
#include "zox_spec/symbol/image_format.h"
#include "zox_spec/toolkit/app_services.h"
#include "zox_spec/toolkit/image_ops.h"

#include "zox_async/future/future.h"

#include <ostream>
#include <vector>

namespace zox_core::image {

struct BitmapInner {
    zox_spec::BitmapId id = 0;
    zox_spec::BitmapInfo info;
    BitmapInner(zox_spec::BitmapId i, zox_spec::BitmapInfo f) : id(i), info(std::move(f)) {}
    BitmapInner(const BitmapInner &) = delete;
    ~BitmapInner(); // releases the bitmap
};

class EncodeFuture;

// A shared handle to one bitmap the toolkit keeps.
class Bitmap {
public:
    explicit Bitmap(std::shared_ptr<BitmapInner> inner) : inner_(std::move(inner)) {}
    zox_spec::BitmapId id() const { return inner_->id; }
    const zox_spec::BitmapInfo &info() const { return inner_->info; }
    EncodeFuture encode(zox_spec::EncodeOptions options) const;
    std::optional<zox_spec::ImageProperties> properties() const;
    friend bool operator==(const Bitmap &, const Bitmap &) = default;

private:
    std::shared_ptr<BitmapInner> inner_;
};
// Bitmap { id: 3, info: BitmapInfo { … } }
std::ostream &operator<<(std::ostream &out, const Bitmap &bitmap);

Bitmap bitmap_from(zox_spec::BitmapId id, zox_spec::BitmapInfo info);

class DecodeFuture final : public zox_async::Future<std::expected<Bitmap, zox_spec::ImageError>> {
public:
    explicit DecodeFuture(zox_spec::SharedBytes bytes);
    DecodeFuture(DecodeFuture &&) noexcept = default;
    ~DecodeFuture() override;
    zox_async::Poll<std::expected<Bitmap, zox_spec::ImageError>> poll(zox_async::Context &cx) override;

private:
    std::shared_ptr<Shared<Decoded>> shared_;
    zox_spec::SharedBytes bytes_;
    bool started_ = false;
};

class EncodeFuture final : public zox_async::Future<std::expected<Bytes, zox_spec::ImageError>> {
public:
    EncodeFuture(zox_spec::EncodeOptions options, Bitmap bitmap);
    zox_async::Poll<std::expected<Bytes, zox_spec::ImageError>> poll(zox_async::Context &cx) override;

private:
    zox_spec::EncodeOptions options_;
    Bitmap bitmap_;
    std::shared_ptr<Shared<Bytes>> shared_;
    bool started_ = false;
};

DecodeFuture decode(zox_spec::SharedBytes bytes);

// Completes the request: through its callback, or into its shared cell, waking the awaiting task.
template <class T, class E> void deliver(Waiting<T, E> waiting, std::expected<T, E> result);
// Answers a pending request for a bitmap (decoded or rendered); a late success of a
// request a reset already failed releases its bitmap.
template <class E>
void resolve_bitmap_result(
    zox_process::BorrowCell<std::map<std::uint64_t, std::pair<zox_spec::BitmapId, Waiting<Decoded, E>>>>
        &pending,
    std::uint64_t request, const std::expected<zox_spec::BitmapInfo, E> &result);

std::uint64_t
start_decode(const zox_spec::SharedBytes &bytes, std::shared_ptr<Shared<Decoded>> shared,
             std::move_only_function<void(std::expected<Decoded, zox_spec::ImageError>)> callback);
std::uint64_t
start_encode(zox_spec::BitmapId id, const zox_spec::EncodeOptions &options,
             std::shared_ptr<Shared<Bytes>> shared,
             std::move_only_function<void(std::expected<Bytes, zox_spec::ImageError>)> callback);

// Fails and forgets every pending request; queued releases are handed over
// first while the tree can still take them.
void reset();
// What the toolkit can export from drawings, cached while the tree stays.
CanvasExports canvas_exports();
// Hands queued bitmap releases to the toolkit when the tree is free.
void flush_deferred_releases();
// Releases now, or queues the release while the tree is busy.
void release_bitmap(zox_spec::BitmapId id);

void resolve_image_decode(const zox_spec::Event::ImageDecoded &result);
void resolve_image_encode(const zox_spec::Event::ImageEncoded &result);
void resolve_bitmap_render(const zox_spec::Event::BitmapRendered &result);
void resolve_pdf_render(const zox_spec::Event::PdfRendered &result);

zox_spec::Support support(std::uint8_t capability);
zox_spec::Support image_decode_support();
zox_spec::Support image_encode_support();
std::vector<zox_spec::ImageFormat> image_encode_formats();

std::size_t deferred_release_count();

} // namespace zox_core::image
