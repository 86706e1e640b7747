/*
 * Builds a toolkit, a window and a tree in that order, since each needs the one before, and has
 * native events queued instead of handled on the spot.
 */
#include "zox_core/testing/tree_harness.h"

#include "zox_core/testing/test_posters.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

namespace zox_core::testing {

TreeHarness::TreeHarness(double width, double height, FailureSink sink)
    : toolkit_(std::make_unique<RecordingToolkit>(std::move(sink))) {
    root_view_ = toolkit_->create_window(width, height);
    toolkit_->set_event_sink(
        [](zox_spec::NodeId node, zox_spec::Event event) { enqueue_native_event(node, std::move(event)); });
    auto tree = std::make_unique<Tree>(*toolkit_, root_view_, width, height);
    // Read before the move below, which leaves `tree` empty.
    root_ = tree->root_node();
    install_tree(std::move(tree));
}

TreeHarness::~TreeHarness() {
    // A panic must not leave a destructor; the tear-down normally ended it already.
    try {
        end();
    } catch (...) {
    }
}

void TreeHarness::end() {
    if (ended_)
        return;
    // Set first, so if the tear-down panics the destructor does not run it a second time.
    ended_ = true;
    prepare_remount();
    test_platform().discard_pending();
}

} // namespace zox_core::testing
