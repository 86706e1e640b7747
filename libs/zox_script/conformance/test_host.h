#pragma once
// The least test host: shows the running conformance case's page under a
// parent node, replacing the page whenever the running case changes.
#include "zox_core/tree/rnode.h"

namespace zox {

// Installs the host hook on this thread; pages are built under `parent`.
void test_host(zox_core::RNode parent);

namespace testing {
// The guarded test page: the active case's page, an empty label when there is
// none, and a panic while building it noted for the run instead of raised.
zox_core::RNode build_guarded_page(zox_core::RNode parent);
} // namespace testing

} // namespace zox
