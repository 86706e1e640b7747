/*
 * Gives the calling thread its own set of drawing state, so a reference obtained here must not be
 * handed to another thread.
 */
#include "zox_toolkit_appkit/draw/slots.h"

#include "zox_toolkit_appkit/images/native_image.h"
#include "zox_toolkit_appkit/images/render.h"

#include "zox_process/core/borrow_cell.h"

namespace zox_toolkit_appkit {
namespace {

struct Root {
    // These initialisers follow the member order of DrawingSlots, so a new member there needs its
    // place here.
    DrawingSlots slots{
        {},
        {},
        std::make_unique<images::RenderBook>(),
        SideTable<std::shared_ptr<const std::vector<zox_spec::DrawOp>>>::build(),
        SideTable<std::shared_ptr<images::ImageViewState>>::build(),
    };
};

} // namespace

DrawingSlots &drawing_slots() {
    Root &root = zox_process::thread_root<Root>("the drawing slots of this thread were already torn down");
    return root.slots;
}

} // namespace zox_toolkit_appkit
