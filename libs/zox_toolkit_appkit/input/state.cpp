/*
 * Hands out the calling thread's InputState by reference, reached through thread_root with a Root
 * type private to this source.
 */
#include "zox_toolkit_appkit/input/state.h"

#include "zox_process/core/borrow_cell.h"

namespace zox_toolkit_appkit::input {
namespace {

struct Root {
    InputState state;
};

} // namespace

InputState &state() {
    Root &root = zox_process::thread_root<Root>(
        "zox_toolkit_appkit: input slots used after the thread's storage was torn down");
    return root.state;
}

} // namespace zox_toolkit_appkit::input
