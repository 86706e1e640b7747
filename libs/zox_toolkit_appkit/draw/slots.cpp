#include "zox_toolkit_appkit/draw/slots.h"

#include "zox_toolkit_appkit/images/native_image.h"
#include "zox_toolkit_appkit/images/render.h"

#include "zox_process/core/panic.h"

namespace zox_toolkit_appkit {
namespace {

struct Root {
    DrawingSlots slots{
        {},
        {},
        std::make_unique<images::RenderBook>(),
        SideTable<std::shared_ptr<const std::vector<zox_spec::DrawOp>>>::build(),
        SideTable<std::shared_ptr<images::ImageViewState>>::build(),
    };
    bool *alive;
    explicit Root(bool *flag) : alive(flag) { *alive = true; }
    ~Root() { *alive = false; }
};

} // namespace

DrawingSlots &drawing_slots() {
    // Trivially destructible, so it can still be read while the root is torn down.
    thread_local bool alive = false;
    thread_local Root root(&alive);
    if (!alive)
        zox_process::panic("the drawing slots of this thread were already torn down");
    return root.slots;
}

} // namespace zox_toolkit_appkit
