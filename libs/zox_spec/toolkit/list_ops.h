#pragma once
// Toolkit operations of native lists and outlines.
#include "zox_spec/toolkit/list_source.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/toolkit/operation_list.h"

#include <functional>
#include <memory>

namespace zox_spec {

// Starts a refresh when the user pulls the content down.
using RefreshHandle = std::shared_ptr<const std::function<void()>>;

// The operations, each listed once (operation_list.h says how).
#define ZOX_TOOLKIT_LISTS(PURE, HOOK)                                                                        \
    /* Installs the source (replacing the old one) and reloads. */                                           \
    PURE((void), attach_list, (NativeView list, const ListSource &source))                                   \
    PURE((void), attach_tree, (NativeView outline, const TreeSource &source))                                \
    /* Backends without pull-to-refresh ignore it. */                                                        \
    HOOK((void), attach_refresh, (NativeView /*view*/, RefreshHandle /*refresh*/), ())                       \
    /* False when the view is no list or the scroll could not be scheduled. */                               \
    HOOK((bool), list_scroll, (NativeView /*list*/, const ListScrollRequest & /*request*/), (return false;)) \
    /* Backends without metrics of their own use these: 4, 8, 4, 8 and 28 points. */                         \
    HOOK((ListRowMetrics), list_row_metrics, (NativeView /*list*/), (return ListRowMetrics{};))

class ToolkitLists {
public:
    virtual ~ToolkitLists() = default;

    ZOX_TOOLKIT_LISTS(ZOX_TOOLKIT_DECLARE_PURE, ZOX_TOOLKIT_DECLARE_HOOK)
};

} // namespace zox_spec
