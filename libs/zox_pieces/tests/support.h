#pragma once
// The fixture of the widget tests: a tree over the recording toolkit, pieces
// built inside a child scope the test can dispose, and small readers.
#include "zox_core/build/piece.h"
#include "zox_core/layout/engine.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_patches.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/detail/thread_state.h"
#include "zox_reactive/kernel/runtime.h"
#include "zox_reactive/scope.h"

#include <any>
#include <string>
#include <vector>

namespace zox_pieces::test {

using zox_core::BuildCx;
using zox_core::RNode;
using zox_core::TreeOps;
using zox_core::with_tree;

class PiecesTest : public zox_core::testing::TreeTest {
public:
    void SetUp() override {
        TreeTest::SetUp();
        scope_ = zox_reactive::Scope::child();
    }
    void TearDown() override {
        scope_.dispose();
        TreeTest::TearDown();
    }

    // Builds the piece under the root inside the test's scope.
    template <class P> RNode build(P &&piece, std::optional<RNode> parent = std::nullopt) {
        RNode under = parent.value_or(root());
        return scope_.enter([&] { return zox_core::build_piece(std::forward<P>(piece), BuildCx(under)); });
    }
    void flush() { zox_reactive::flush_sync(); }
    void layout() {
        with_tree([](TreeOps &t) {
            t.mark_layout_dirty();
            t.layout_if_needed();
        });
    }

    // Reactive nodes (signals and reactions) the scope owns, its children's not counted.
    std::size_t owned_nodes() const { return owned_nodes_of(scope_); }
    static std::size_t owned_nodes_of(zox_reactive::Scope scope) {
        return zox_reactive::detail::runtime().examine(
            [&](const zox_reactive::kernel::Runtime &rt) { return rt.owned_nodes(scope.key()).size(); });
    }

    // The node's size under the proposal, as its parent's layout would ask it.
    zox_geometry::Size measure(RNode n, zox_spec::MeasureProposal proposal = {}) {
        return with_tree([&](TreeOps &t) {
            return zox_core::layout::measure_node(static_cast<zox_core::Tree &>(t), n, proposal);
        });
    }
    std::optional<std::string_view> kind(RNode n) {
        return with_tree([&](TreeOps &t) { return t.node_kind(n); });
    }
    std::vector<RNode> children(RNode n) {
        return with_tree([&](TreeOps &t) { return t.children_of(n); });
    }
    std::optional<RNode> parent(RNode n) {
        return with_tree([&](TreeOps &t) { return t.parent_of(n); });
    }
    std::optional<zox_geometry::Rect> frame(RNode n) {
        return with_tree([&](TreeOps &t) { return t.node_frame(n); });
    }
    zox_spec::NativeView view(RNode n) {
        return *with_tree([&](TreeOps &t) { return t.node_handle_any(n); });
    }
    const zox_core::testing::ViewRecord &record(RNode n) { return *toolkit().find(view(n)); }
    std::size_t patches(RNode n) { return record(n).patches.size(); }
    template <class T> T last_patch(RNode n) { return std::any_cast<T>(record(n).patches.back().patch); }
    template <class T> T props(RNode n) { return std::any_cast<T>(record(n).props); }
    void send(RNode n, zox_spec::Event e) { toolkit().send(n.node_id(), std::move(e)); }

    zox_reactive::Scope scope_;
};

// For pieces with timers and tasks: starts from a quiet clock and ends every
// task and timer the test left, so none runs in the next test.
class TimedPiecesTest : public PiecesTest {
public:
    void SetUp() override {
        platform().run_due();
        PiecesTest::SetUp();
    }
    void TearDown() override {
        PiecesTest::TearDown();
        zox_core::present::shutdown_tasks();
        zox_core::present::resume_tasks_after_remount();
        platform().advance(1'000'000);
    }
    zox_core::testing::RecordingPlatform &platform() { return zox_core::testing::test_platform(); }
    void advance(std::uint64_t ms) {
        platform().advance(ms);
        flush();
    }
};

// A leaf label piece the toolkit measures at a fixed size.
struct TestLeaf {
    std::string text;
    RNode build(BuildCx cx) && {
        return cx.leaf("zox.label", zox_spec::LabelProps{std::move(text), {}, {}, {}, {}});
    }
};

} // namespace zox_pieces::test
