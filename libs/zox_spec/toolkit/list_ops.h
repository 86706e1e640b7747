#pragma once
// Toolkit operations of native lists and outlines.
#include "zox_spec/toolkit/list_source.h"
#include "zox_spec/toolkit/native_view.h"

#include <functional>
#include <memory>

namespace zox_spec {

// Starts a refresh when the user pulls the content down.
using RefreshHandle = std::shared_ptr<const std::function<void()>>;

class ToolkitLists {
public:
    virtual ~ToolkitLists() = default;

    // Installs the source (replacing the old one) and reloads.
    virtual void attach_list(NativeView list, const ListSource &source) = 0;
    virtual void attach_tree(NativeView outline, const TreeSource &source) = 0;
    // Backends without pull-to-refresh ignore it.
    virtual void attach_refresh(NativeView /*view*/, RefreshHandle /*refresh*/) {}
    // False when the view is no list or the scroll could not be scheduled.
    virtual bool list_scroll(NativeView /*list*/, const ListScrollRequest & /*request*/) { return false; }
    // Backends without metrics of their own use these: 4, 8, 4, 8 and 28 points.
    virtual ListRowMetrics list_row_metrics(NativeView /*list*/) { return ListRowMetrics{}; }
};

} // namespace zox_spec
