#include "gallery.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/leaves/button.h"
#include "zox_pieces/leaves/label.h"

#include "zox_script/conformance/test_host.h"

#include "zox_core/layout/pass_through.h"
#include "zox_spec/props/container_props.h"

#include "zox_reactive/signal.h"

#include <string>

namespace zox_gallery {

namespace p = zox_pieces;

zox_core::AnyPiece root() {
    return zox_core::PieceFn([](zox_core::BuildCx cx) {
        zox_reactive::Signal<int> presses(0);
        return p::column(
                   p::label("The widget library").weight(zox_spec::FontWeight::Bold),
                   p::button("Press").action([presses] { presses.set(presses.get_untracked() + 1); }),
                   p::label([presses] { return "Pressed " + std::to_string(presses.get()) + " times"; }))
            .spacing(12)
            .padding()
            .build(cx);
    });
}

zox_core::AnyPiece test_root() {
    return zox_core::PieceFn([](zox_core::BuildCx cx) {
        zox_core::RNode stage = cx.native("zox.container", zox_spec::ContainerProps{},
                                          zox_core::layout::FillLayout::shared(), {}, false);
        zox::test_host(stage);
        return stage;
    });
}

} // namespace zox_gallery
