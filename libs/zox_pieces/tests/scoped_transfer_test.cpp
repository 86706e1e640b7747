/*
 * Checks that a drag source or drop target made inside a scope works while that scope lives and
 * refuses once it is disposed. Both tests wrap inside scope_.enter, call once, dispose scope_ and
 * call again.
 */
#include "support.h"

#include "zox_pieces/decorators/scoped_transfer.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using ScopedTransfer = PiecesTest;

TEST_F(ScopedTransfer, ADragOffersNothingOnceItsScopeIsGone) {
    std::optional<zox_reactive::Scope> ran_in;
    zox_spec::DragSource source = scope_.enter([&] {
        return scoped_drag_source([&](zox_geometry::Point) {
            ran_in = zox_reactive::Scope::current();
            return std::optional(zox_spec::transfer::Offer{});
        });
    });
    EXPECT_TRUE((*source)({1, 1}));
    EXPECT_EQ(ran_in, scope_);
    scope_.dispose();
    EXPECT_FALSE((*source)({1, 1}));
}

TEST_F(ScopedTransfer, ADropOntoAGoneScopeCallsNothing) {
    int drops = 0;
    zox_spec::transfer::Target target{"text/plain"};
    target.on_drop = [&](zox_spec::transfer::Drop) {
        ++drops;
        return true;
    };
    zox_spec::transfer::Target guarded = scope_.enter([&] { return scoped_drop_target(target); });
    zox_spec::transfer::Location at;
    at.types = {"text/plain"};
    at.operations = {zox_spec::transfer::Operation::Copy};
    EXPECT_TRUE(guarded.deliver(at, {}));
    EXPECT_EQ(drops, 1);
    scope_.dispose();
    // The wrapped callback answers true whenever it runs, so this false comes from the guard
    // itself; the count staying at 1 shows that the callback was not reached.
    EXPECT_FALSE(guarded.deliver(at, {}));
    EXPECT_EQ(drops, 1);
}

} // namespace
} // namespace zox_pieces::test
