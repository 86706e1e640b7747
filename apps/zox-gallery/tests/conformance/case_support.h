#pragma once
// What the gallery's conformance cases share: a coroutine as a case body, a
// page from a piece, and a step that ends the body at its first failure.
#include "zox_core/conformance/case.h"
#include "zox_core/conformance/drive.h"

#include "zox_core/tree/tree_access.h"

#include "zox_async/coro/async.h"
#include "zox_geometry/space/rect.h"
#include "zox_spec/toolkit/view_state.h"

#include <memory>
#include <optional>
#include <string>

namespace zox_gallery::cases {

using zox_core::conformance::Case;
using zox_core::conformance::Drive;
using zox_core::conformance::DriveFuture;
using zox_core::conformance::DriveResult;
using zox_core::conformance::ExpectedNative;

using Body = zox_async::Async<DriveResult>;

template <class F> Case with_body(Case c, F coroutine) {
    return std::move(c).with_body([coroutine](Drive drive) -> DriveFuture {
        return std::make_unique<Body>(coroutine(std::move(drive)));
    });
}

// The page is built afresh each time the host shows it.
template <class F> Case with_page(Case c, F page) {
    return std::move(c).with_page(
        [page]() -> std::optional<zox_core::AnyPiece> { return zox_core::AnyPiece(page()); });
}

inline ExpectedNative native_text(std::string text) {
    ExpectedNative e;
    e.text = std::move(text);
    return e;
}
inline ExpectedNative native_checked(bool on) {
    ExpectedNative e;
    e.checked = on;
    return e;
}
inline ExpectedNative native_number(double n) {
    ExpectedNative e;
    e.number = n;
    return e;
}

// The element's frame in its window, as the tree placed it; none when it is missing.
inline std::optional<zox_geometry::Rect> frame_of(std::string_view id) {
    return zox_core::with_tree([&](zox_core::TreeOps &t) -> std::optional<zox_geometry::Rect> {
        std::optional<zox_core::RNode> node = t.find_by_id(id);
        return node ? t.node_frame(*node) : std::nullopt;
    });
}

// Where the toolkit's widget for the element is drawn, in window coordinates.
inline std::optional<zox_geometry::Rect> displayed_frame(std::string_view id) {
    return zox_core::with_tree([&](zox_core::TreeOps &t) -> std::optional<zox_geometry::Rect> {
        std::optional<zox_core::RNode> node = t.find_by_id(id);
        if (!node)
            return std::nullopt;
        std::optional<zox_spec::Displayed> shown = t.read_displayed(*node);
        return shown ? shown->frame : std::nullopt;
    });
}

// What the toolkit's widget for the element reports of itself.
inline std::optional<zox_spec::NativeSnapshot> native_of(std::string_view id) {
    return zox_core::with_tree([&](zox_core::TreeOps &t) -> std::optional<zox_spec::NativeSnapshot> {
        std::optional<zox_core::RNode> node = t.find_by_id(id);
        return node ? t.read_native(*node) : std::nullopt;
    });
}

} // namespace zox_gallery::cases

// Awaits one drive step and ends the body with its failure, if it failed. The
// step is made before the await, so no temporary of its arguments lives across
// a suspension (g++ 12 mishandles those).
#define GALLERY_STEP(...)                                                                                    \
    do {                                                                                                     \
        auto gallery_step_future_ = (__VA_ARGS__);                                                           \
        ::zox_core::conformance::DriveResult gallery_step_result_ =                                          \
            co_await std::move(gallery_step_future_);                                                        \
        if (!gallery_step_result_)                                                                           \
            co_return gallery_step_result_;                                                                  \
    } while (false)

// The body's own check of application state.
#define GALLERY_CHECK(condition, message)                                                                    \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            co_return ::zox_core::conformance::Drive::check(false, message);                                 \
    } while (false)
