// Builds the start script as the editor does and prints the stop it met, if any:
// run as an installed copy, so only its own share folder holds the resources.
#include "zoxapp/bootstrap/bootstrap.h"

#include "zox_core/testing/tree_harness.h"
#include "zox_process/core/panic.h"

#include <cstdio>

int main() {
    zox_core::testing::TreeHarness tree(800, 600); // the start script reads the appearance from the tree
    try {
        (void)zoxapp::bootstrap();
        std::puts("(no stop)");
    } catch (const zox_process::Panic &p) {
        std::puts(p.what());
    }
    return 0;
}
