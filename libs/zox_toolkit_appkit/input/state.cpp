#include "zox_toolkit_appkit/input/state.h"

#include "zox_process/core/panic.h"

namespace zox_toolkit_appkit::input {
namespace {

struct Root {
    InputState state;
    bool *alive;
    explicit Root(bool *flag) : alive(flag) { *alive = true; }
    ~Root() { *alive = false; }
};

} // namespace

InputState &state() {
    thread_local bool alive = false;
    thread_local Root root(&alive);
    if (!alive)
        zox_process::panic("zox_toolkit_appkit: input slots used after the thread's storage was torn down");
    return root.state;
}

} // namespace zox_toolkit_appkit::input
