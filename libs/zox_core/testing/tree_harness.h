#pragma once
// A recording toolkit with a Tree installed over a main window of the given
// root size, its event sink connected to the tree's queue. `end` (or the
// fixture's tear-down) resets the thread with prepare_remount, so the next
// test starts from nothing.
#include "zox_core/testing/recording_toolkit.h"
#include "zox_core/tree/rnode.h"

#include <memory>

namespace zox_core::testing {

class TreeHarness {
public:
    TreeHarness(double width, double height, FailureSink sink = {});
    ~TreeHarness();
    TreeHarness(const TreeHarness &) = delete;
    TreeHarness &operator=(const TreeHarness &) = delete;

    RecordingToolkit &toolkit() { return *toolkit_; }
    RNode root() const { return root_; }
    zox_spec::NativeView root_view() const { return root_view_; }

    // Uninstalls everything with prepare_remount; later calls do nothing.
    void end();

private:
    std::unique_ptr<RecordingToolkit> toolkit_;
    zox_spec::NativeView root_view_;
    RNode root_;
    bool ended_ = false;
};

} // namespace zox_core::testing
