/*
 * Checks that the drag and drop handlers hung on a piece stop answering once the scope it was
 * built in is disposed. One decorated leaf is driven through its view record, first while alive
 * and then after disposal, with two counters showing whether the test's own callbacks ran.
 */
#include "support.h"

#include "zox_pieces/decorators/context_menu.h"
#include "zox_pieces/decorators/decorated.h"

#include <gtest/gtest.h>

#include <optional>

namespace zox_pieces::test {
namespace {

using DragDecorations = PiecesTest;

TEST_F(DragDecorations, TheNodesDragSourceAndDropTargetEndWithThePiecesScope) {
    int offered = 0;
    int dropped = 0;
    zox_spec::transfer::Target target{"text/plain"};
    target.on_drop = [&](zox_spec::transfer::Drop) {
        ++dropped;
        return true;
    };
    RNode node = build(decorate(TestLeaf{"row"})
                           .push(op_drag_source([&](zox_geometry::Point) {
                               ++offered;
                               return std::optional(zox_spec::transfer::Offer{});
                           }))
                           .push(op_drop_target(target)));
    const zox_core::testing::ViewRecord &r = record(node);
    ASSERT_TRUE(r.drag_source);
    ASSERT_TRUE(r.drop_target.has_value());
    zox_spec::transfer::Location at;
    at.types = {"text/plain"};
    at.operations = {zox_spec::transfer::Operation::Copy};
    // Copies taken while the scope is alive stay callable after it ends, even if the record
    // changes. They must then answer with no offer and a refused drop, without reaching the
    // lambdas above.
    zox_spec::DragSource source = r.drag_source;
    zox_spec::transfer::Target guarded = *r.drop_target;
    EXPECT_TRUE((*source)({1, 1}).has_value());
    EXPECT_TRUE(guarded.deliver(at, {}));
    scope_.dispose();
    EXPECT_FALSE((*source)({1, 1}).has_value());
    EXPECT_FALSE(guarded.deliver(at, {}));
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(dropped, 1);
}

} // namespace
} // namespace zox_pieces::test
