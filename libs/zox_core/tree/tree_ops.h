#pragma once
// The element tree's interface, the only way the rest of the core reaches a
// tree. Its operations are declared in groups, one header each. The toolkit's
// services that take no node are not restated here: app() hands them out.
#include "zox_core/tree/ops/gesture_ops.h"
#include "zox_core/tree/ops/id_ops.h"
#include "zox_core/tree/ops/list_ops.h"
#include "zox_core/tree/ops/node_ops.h"
#include "zox_core/tree/ops/outline_ops.h"
#include "zox_core/tree/ops/presentation_ops.h"
#include "zox_core/tree/ops/window_ops.h"

namespace zox_core {

class TreeOps : public TreeNodeOps,
                public TreeIdOps,
                public TreePresentationOps,
                public TreeGestureOps,
                public TreeWindowOps,
                public TreeListOps,
                public TreeOutlineOps {
public:
    ~TreeOps() override = default;
};

} // namespace zox_core
