// Screenshots and pixel sampling: both wait for a settled, rendered window.
#include "zox_script/steps/arms.h"

#include "zox_script/png/png.h"

#include "zox_core/tree/tree_access.h"
#include "zox_core/windows/windows.h"

#include "zox_process/encoding/base64.h"
#include "zox_process/text/debug_text.h"
#include "zox_reactive/batch.h"
#include "zox_spec/support/cap.h"

#include <atomic>
#include <cmath>
#include <cstdio>

namespace zox_script::arms {

namespace {

// What this process has learned about in-process capture. `failures` counts failed captures since
// the last success or the last "unsupported" answer. `captured` is never cleared once set, and it
// keeps `unsupported` from being set afterwards. The fields are atomic and each is read on its
// own, so relaxed ordering is enough.
struct ShotBook {
    std::atomic<std::uint32_t> failures{0};
    std::atomic<bool> captured{false};
    std::atomic<bool> unsupported{false};
};

// One book for the whole process, created on first use, so the counts carry over from one
// screenshot step to the next.
ShotBook &shots() {
    static ShotBook book;
    return book;
}

// Returns nothing when the window is ready and the failing reply otherwise, so callers return
// whatever they get. Updates are flushed first, because they may start the very transitions tested
// next.
std::optional<Reply> settling() {
    zox_reactive::flush_sync();
    if (!zox_core::with_tree([](zox_core::TreeOps &t) { return t.app().ui_idle(); }))
        return Reply::fail("ui transitions still settling", true);
    if (auto settled = hosts_settled(); !settled)
        return settled.error();
    return std::nullopt;
}

// Success with a note that no pixel was read. The colour was not compared, and a caller that needs
// the check must look at `data`.
Reply unread_pixel() {
    Reply reply = Reply::success();
    reply.data = nlohmann::json{{"unread", {"pixel"}}};
    return reply;
}

Reply unsupported_answer() {
    auto &book = shots();
    // The count starts afresh, so if captures worked earlier, another 30 failures are tolerated
    // before this answer is given again.
    book.failures.store(0, std::memory_order_relaxed);
    // Support is ruled out for good only if no capture ever succeeded; after one success, a run of
    // failures is treated as passing.
    if (!book.captured.load(std::memory_order_relaxed))
        book.unsupported.store(true, std::memory_order_relaxed);
    Reply reply = Reply::success();
    reply.screenshot_unsupported = true;
    return reply;
}

} // namespace

// Prepares the window for a picture and, for `in_process`, takes it too and returns it as base64
// PNG.
Reply arm(const s::Screenshot &op, std::uint32_t revision) {
    if (auto wait = settling())
        return *wait;
    std::optional<zox_core::RNode> root;
    if (op.window) {
        root = zox_core::windows::window_root_by_key(*op.window);
        if (!root)
            return Reply::fail("no window " + in_quotes(*op.window), true);
    }
    auto ready = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.prepare_snapshot(root); });
    if (!ready)
        return Reply::fail("screenshot readiness: " + ready.error(), false);
    // Otherwise the step ends here: the window is prepared, but the reply carries no image.
    if (!op.in_process)
        return Reply::success();
    zox_core::SnapshotResult capture;
    if (op.window) {
        // The root is looked up again because the earlier one was found before preparation; a
        // window gone by now fails here instead of being captured through an old node.
        root = zox_core::windows::window_root_by_key(*op.window);
        if (!root)
            return Reply::fail("no window " + in_quotes(*op.window), true);
        capture = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.snapshot_of(*root); });
    } else {
        capture = zox_core::with_tree([](zox_core::TreeOps &t) { return t.snapshot(); });
    }
    auto &book = shots();
    if (capture) {
        book.failures.store(0, std::memory_order_relaxed);
        book.captured.store(true, std::memory_order_relaxed);
        Reply reply = Reply::success();
        reply.png_base64 = zox_process::base64::encode(std::span<const std::uint8_t>(*capture));
        reply.capture_revision = revision;
        return reply;
    }
    // Once capture is known to be unsupported, the answer comes at once, without another 30
    // failures. A capture is still attempted first each time, so a late success is not missed.
    if (!book.captured.load(std::memory_order_relaxed) && book.unsupported.load(std::memory_order_relaxed))
        return unsupported_answer();
    // `fetch_add` returns the count before adding, so the values 0 to 29 let the first 30 failures
    // ask for patience and the 31st reports "unsupported".
    if (book.failures.fetch_add(1, std::memory_order_relaxed) <= 29)
        return Reply::fail("the window has nothing to capture yet", true);
    return unsupported_answer();
}

// Compares one pixel of an element with an expected colour. The point is given as a fraction of
// the element's frame and mapped to a pixel of a fresh capture.
Reply arm(const s::SamplePixel &op, std::uint32_t) {
    auto want = parse_hex_color(op.color);
    if (!want)
        return Reply::fail("sample_pixel: " + in_quotes(op.color) + " is not #rrggbb", false);
    // Platforms without snapshots pass with the "unread" note; this is checked before waiting for
    // the window.
    if (zox_core::capability(zox_spec::cap_ordinal(zox_spec::Cap::Snapshot)) ==
        zox_spec::Support::Unsupported)
        return unread_pixel();
    if (auto wait = settling())
        return *wait;
    auto ready = zox_core::with_tree([](zox_core::TreeOps &t) { return t.prepare_snapshot(std::nullopt); });
    if (!ready)
        return Reply::fail("sample_pixel readiness: " + ready.error(), false);
    auto node = find(op.id);
    if (!node)
        return node.error();
    struct Geometry {
        std::optional<zox_geometry::Rect> element, window;
    };
    Geometry g = zox_core::with_tree([&](zox_core::TreeOps &t) {
        Geometry out;
        out.element = t.node_frame(*node);
        if (out.element) {
            // Frames are relative to the nearest ancestor with a native view.
            zox_core::RNode root = t.root_node();
            // Adds the frames of ancestors that own a native view: an element at x = 10 inside
            // such a view at x = 30 ends at 40. Ancestors without one start no new origin, so
            // adding them would count an offset twice. The root is left out because its position
            // is subtracted later.
            for (auto up = t.parent_of(*node); up && *up != root; up = t.parent_of(*up)) {
                if (!t.node_handle_any(*up))
                    continue;
                if (auto f = t.node_frame(*up)) {
                    out.element->x += f->x;
                    out.element->y += f->y;
                }
            }
        }
        out.window = t.node_frame(t.root_node());
        return out;
    });
    if (!g.element)
        return Reply::fail(in_quotes(op.id) + " has no frame", true);
    if (!g.window)
        return Reply::fail("the window has no frame", true);
    auto capture = zox_core::with_tree([](zox_core::TreeOps &t) { return t.snapshot(); });
    if (!capture)
        return Reply::fail("sample_pixel capture: " + capture.error(), true);
    auto origin = zox_core::with_tree([](zox_core::TreeOps &t) { return t.snapshot_origin(); });
    auto png = png::Png::read(*capture);
    if (!png)
        return unread_pixel();
    const double W = g.window->width, H = g.window->height;
    double scale, ox, oy;
    if (origin) {
        ox = origin->x;
        oy = origin->y;
        // A known origin is a margin on both sides of the image: 840 pixels for a window 400 wide
        // with a margin of 10 gives 840 / 420 = 2. The lower bound of 1 avoids division by zero.
        scale = png->width / std::max(W + 2 * ox, 1.0);
    } else {
        scale = png->width / std::max(W, 1.0);
        ox = 0;
        // Without an origin, extra height is taken to lie above the content: an 800 x 1656 image
        // of a 400 x 800 window has scale 2, and 1656 / 2 - 800 = 28 is the top offset.
        oy = std::max(png->height / scale - H, 0.0);
    }
    // Rounds down to a whole pixel; negative positions become 0, since converting them to an
    // unsigned type would be undefined.
    auto index = [](double v) { return std::uint64_t(std::max(std::floor(v), 0.0)); };
    // At scale 2, with no margin and the window at 0, an element at x = 40 that is 100 wide,
    // sampled at 0.5, gives 2 * (40 + 50) = column 180.
    std::uint64_t column = index(scale * (g.element->x + ox - g.window->x + op.x * g.element->width));
    std::uint64_t row = index(scale * (g.element->y + oy - g.window->y + op.y * g.element->height));
    // The result has two layers: the outer one fails if pixels cannot be read, the inner one is
    // empty if the position lies outside the image.
    auto px = png->pixel(column, row);
    if (!px)
        return unread_pixel();
    if (!*px)
        return Reply::fail(in_quotes(op.id) + ": (" + std::to_string(column) + ", " + std::to_string(row) +
                               ") is outside the capture",
                           false);
    const int tolerance = op.tolerance.value_or(64);
    const png::Rgba &got = **px;
    // Red, green and blue must each be within the tolerance; alpha is ignored. With the default
    // 64, an expected 128 accepts 192 but not 193.
    bool within = true;
    for (int i = 0; i < 3; ++i)
        within = within && std::abs(int(got[i]) - int((*want)[i])) <= tolerance;
    if (within)
        return Reply::success();
    // Room for "#", six hex digits and the terminating zero.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", got[0], got[1], got[2]);
    return Reply::fail(in_quotes(op.id) + " at (" + zox_process::text::display_number(op.x) + ", " +
                           zox_process::text::display_number(op.y) + "): " + hex + " ≠ " + op.color,
                       true);
}

} // namespace zox_script::arms
