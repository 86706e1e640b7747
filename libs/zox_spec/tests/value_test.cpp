/*
 * Checks the value semantics of the toolkit's plain types and the subscription rules of reactive
 * reads. The equality tests build values that differ in one respect and pin down which differences
 * count, including absent against false, child order and NaN. The menu test drives
 * resolve_button_menu with a builder that changes shared state while it runs. The reactive test
 * needs its steps in order: scope set up, effects created, source written, flush, then checks and
 * teardown.
 */
#include "zox_spec/a11y/role.h"
#include "zox_spec/ink/paint.h"
#include "zox_spec/shape/shape.h"
#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/toolkit/list_source.h"
#include "zox_spec/value/node_id.h"
#include "zox_spec/value/reactive_value.h"

#include "zox_reactive/reactive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace zox_spec;

TEST(NodeId, DebugFormAndApplicationId) {
    std::ostringstream out;
    // 4294967297 is 2^32 + 1, so an id cut to 32 bits would print as 1 and fail here.
    out << NodeId{4294967297};
    EXPECT_EQ(out.str(), "NodeId(4294967297)");
    EXPECT_EQ(NodeId::application().value, ~std::uint64_t{0});
    EXPECT_TRUE(NodeId::application().is_application());
    EXPECT_FALSE(NodeId{5}.is_application());
}

TEST(MenuItem, Equality) {
    auto open = MenuItem::item("Open", 3);
    auto save = MenuItem::item("Save", 4);
    EXPECT_EQ(MenuItem::separator(), MenuItem::separator());
    auto sep = MenuItem::separator();
    sep.title = "ignored";
    EXPECT_EQ(sep, MenuItem::separator()); // a separator equals any separator
    EXPECT_NE(open, save);
    auto checked = open;
    checked.checked = false;
    EXPECT_NE(open, checked); // no check state differs from unchecked
    auto a = MenuItem::submenu("File", {open, save});
    auto b = MenuItem::submenu("File", {save, open});
    EXPECT_NE(a, b); // children compare in order
    EXPECT_EQ(a, MenuItem::submenu("File", {open, save}));
    auto disabled = a;
    disabled.enabled = false;
    EXPECT_NE(a, disabled);
}

TEST(MenuItem, ResolveButtonMenu) {
    bool registered = true;
    // The lambda captures registered by reference, so a call to the builder changes what still()
    // answers afterwards.
    auto builder = std::make_shared<const std::function<std::vector<MenuItem>(zox_geometry::Point)>>(
        [&](zox_geometry::Point at) {
            if (at.x < 0)
                return std::vector<MenuItem>{};
            registered = at.x < 100; // a far click removes the menu while the builder runs
            return std::vector<MenuItem>{MenuItem::item("One", 1)};
        });
    auto still = [&] { return registered; };
    EXPECT_EQ(resolve_button_menu(builder, {10, 0}, still)->size(), 1u);
    EXPECT_EQ(resolve_button_menu(builder, {-1, 0}, still), std::nullopt);  // no items
    // x = 200 gives one item but sets registered to false, so the result is dropped only because
    // still() is asked after the builder has returned.
    EXPECT_EQ(resolve_button_menu(builder, {200, 0}, still), std::nullopt); // menu removed meanwhile
    EXPECT_EQ(resolve_button_menu(nullptr, {10, 0}, still), std::nullopt);
}

TEST(ListSource, CopiesShareTheirCallbacks) {
    ListSource source;
    source.count = std::make_shared<const std::function<std::size_t()>>([] { return std::size_t{3}; });
    ListSource copy = source;
    // Copying the source copies the shared_ptr, not the function, so both copies hold one callable
    // and the count is 2.
    EXPECT_EQ(source.count.use_count(), 2);
    EXPECT_EQ(copy.count.get(), source.count.get());
    EXPECT_EQ((*copy.count)(), 3u);
}

TEST(ValueSemantics, NaNMakesAValueUnequalToItsCopy) {
    // NaN compares unequal even to itself, so one NaN component is enough to make a value differ
    // from its own copy. Code that skips work on equal values will therefore never skip for these.
    const double nan = std::nan("");
    Ink ink = Ink::fixed({nan, 0, 0, 1});
    Ink ink_copy = ink;
    EXPECT_NE(ink, ink_copy);
    Paint paint(Ink::fixed({0.5, 0.5, 0.5, nan}));
    Paint paint_copy = paint;
    EXPECT_NE(paint, paint_copy);
    Shape shape = Shape::rect(nan, 0, 10, 10);
    Shape shape_copy = shape;
    EXPECT_NE(shape, shape_copy);
    EXPECT_EQ(Shape::rect(0.0, 0, 1, 1), Shape::rect(-0.0, 0, 1, 1)); // 0.0 equals -0.0
}

TEST(ValueSemantics, RoleHeadingDebugForm) {
    std::ostringstream out;
    out << Role::heading(2);
    EXPECT_EQ(out.str(), "Heading(2)");
}

// A tracked read subscribes the reader to what the callable reads; an untracked
// read of the same input does not, and a constant never changes.
TEST(Reactive, TrackedReadsSubscribeUntrackedReadsDoNot) {
    using zox_reactive::Effect;
    using zox_reactive::Signal;
    auto scope = zox_reactive::Scope::create_child(zox_reactive::Scope::root());
    // Makes the new scope the current owner and keeps the old one, which has to be put back before
    // the test ends.
    auto previous = zox_reactive::swap_owner(scope.key());
    Signal<int> source(1);
    auto input = Reactive<int>::computed([source] { return source.get() * 10; });
    Reactive<int> constant(7);
    std::vector<int> tracked, untracked;
    // The first run gives 1 * 10 + 7 = 17, and the rerun after the write gives 2 * 10 + 7 = 27.
    Effect([&] { tracked.push_back(input.get() + constant.get()); });
    Effect([&] { untracked.push_back(input.get_untracked()); });
    source.set(2);
    // Pending effects must run before the vectors are compared, otherwise 27 could still be
    // missing.
    zox_reactive::flush_sync();
    EXPECT_EQ(tracked, (std::vector<int>{17, 27}));
    EXPECT_EQ(untracked, (std::vector<int>{10}));
    EXPECT_TRUE(constant.is_constant());
    EXPECT_FALSE(input.is_constant());
    zox_reactive::swap_owner(previous);
    scope.dispose();
    zox_reactive::flush_sync();
}
