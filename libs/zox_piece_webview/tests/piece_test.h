#pragma once
// A fixture for the WebView piece over the recording toolkit: the piece is
// built in a scope of its own, disposed before the tree goes.
#include "zox_piece_webview/piece/web_view.h"

#include "zox_async/coro/async.h"
#include "zox_core/build/piece.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"

#include <any>
#include <memory>
#include <optional>
#include <vector>

namespace zox_piece_webview::testing {

class PieceTest : public zox_core::testing::TreeTest {
public:
    void SetUp() override {
        zox_core::testing::test_platform();
        TreeTest::SetUp();
        scope_ = zox_reactive::Scope::child();
    }
    void TearDown() override {
        if (!disposed_)
            scope_.dispose();
        TreeTest::TearDown();
    }
    zox_core::RNode build(WebView view) {
        return scope_.enter(
            [&] { return zox_core::build_piece(std::move(view), zox_core::BuildCx(root())); });
    }
    void flush() { zox_reactive::flush_sync(); }
    // Runs what is due now, with the effects before and after it.
    void run() {
        flush();
        zox_core::testing::test_platform().run_due();
        flush();
    }
    zox_spec::NativeView view(zox_core::RNode n) {
        return *zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_handle_any(n); });
    }
    std::vector<WebPatch> patches(zox_core::RNode n) {
        std::vector<WebPatch> out;
        for (const auto &p : toolkit().find(view(n))->patches)
            out.push_back(std::any_cast<WebPatch>(p.patch));
        return out;
    }
    WebProps props(zox_core::RNode n) { return std::any_cast<WebProps>(toolkit().find(view(n))->props); }
    // Ends the piece's scope before the test does.
    void dispose() {
        scope_.dispose();
        disposed_ = true;
    }

    zox_reactive::Scope scope_;
    bool disposed_ = false;
};

// An evaluation's result, for a task to fill.
inline zox_async::Async<void> eval_into(JsHandle::EvalFuture f,
                                        std::shared_ptr<std::optional<EvalResult>> out) {
    *out = co_await f;
}

} // namespace zox_piece_webview::testing
