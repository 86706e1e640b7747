/*
 * Checks the debug text of sizes, the angle conversion and the identity default of the transform.
 */
#include "zox_geometry/space/angle.h"
#include "zox_geometry/space/size.h"
#include "zox_geometry/space/transform.h"

#include <gtest/gtest.h>

#include <numbers>
#include <sstream>

using namespace zox_geometry;

TEST(Size, DebugFormNamesTheStructureAndFields) {
    // The values lie on both sides of the switch to an exponent: 1e21 and 1.5e-7 take one, while
    // 123456789012345 and -1e-4 are written out in full.
    EXPECT_EQ(Size({1, 2.5}).debug_string(), "Size { width: 1.0, height: 2.5 }");
    std::ostringstream out;
    out << Size{-0.125, 1e21};
    EXPECT_EQ(out.str(), "Size { width: -0.125, height: 1e21 }");
    EXPECT_EQ(Size({1.5e-7, 0}).debug_string(), "Size { width: 1.5e-7, height: 0.0 }");
    EXPECT_EQ(Size({123456789012345.0, -1e-4}).debug_string(),
              "Size { width: 123456789012345.0, height: -0.0001 }");
}

TEST(Space, AngleConvertsAndTransformDefaultsToIdentity) {
    EXPECT_DOUBLE_EQ(Angle{180}.radians(), std::numbers::pi);
    EXPECT_DOUBLE_EQ(Angle::from_radians(std::numbers::pi / 2).degrees, 90);
    EXPECT_EQ(Transform{}, (Transform{1, 0, 0, 1, 0, 0}));
}
