#pragma once
// The image module's per-thread slots: requests waiting for the toolkit's
// results, bitmap releases waiting for a free tree, the id counters and the
// cached canvas exports.
#include "zox_core/state/tls_root.h"

#include "zox_spec/event/bitmap_info.h"
#include "zox_spec/symbol/bitmap_id.h"
#include "zox_spec/symbol/export_error.h"
#include "zox_spec/symbol/image_error.h"

#include "zox_async/future/waker.h"

#include "zox_process/core/borrow_cell.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zox_core::image {

// What the toolkit can export from a drawing.
struct CanvasExports {
    bool bitmap = false;
    bool pdf = false;
    bool png = false;
    friend bool operator==(const CanvasExports &, const CanvasExports &) = default;
};

// The cell one future shares with its waiting request.
template <class T, class E = zox_spec::ImageError> struct Shared {
    zox_process::BorrowCell<std::optional<std::expected<T, E>>> result;
    zox_process::BorrowCell<std::optional<zox_async::Waker>> waker;
    bool abandoned = false; // the awaiting future was dropped
};

template <class T, class E = zox_spec::ImageError> struct Waiting {
    std::shared_ptr<Shared<T, E>> shared;
    std::move_only_function<void(std::expected<T, E>)> callback;
};

using Decoded = std::pair<zox_spec::BitmapId, zox_spec::BitmapInfo>;
using Bytes = std::vector<std::uint8_t>;

struct Group {
    zox_process::BorrowCell<std::map<std::uint64_t, std::pair<zox_spec::BitmapId, Waiting<Decoded>>>>
        pending_decode;
    zox_process::BorrowCell<std::map<std::uint64_t, Waiting<Bytes>>> pending_encode;
    zox_process::BorrowCell<
        std::map<std::uint64_t, std::pair<zox_spec::BitmapId, Waiting<Decoded, zox_spec::ExportError>>>>
        pending_bitmap;
    zox_process::BorrowCell<std::map<std::uint64_t, Waiting<Bytes, zox_spec::ExportError>>> pending_pdf;
    zox_process::BorrowCell<std::vector<zox_spec::BitmapId>> deferred_release;
    // Bitmap ids of decodes and renderings failed by a reset, by request: the
    // toolkit outlives a remount, and a late result still holds that bitmap.
    zox_process::BorrowCell<std::map<std::uint64_t, zox_spec::BitmapId>> orphaned;
    std::uint64_t next_req = 1;
    std::uint64_t next_bitmap = 1;
    std::optional<CanvasExports> exports;
};

Group &group();

} // namespace zox_core::image
