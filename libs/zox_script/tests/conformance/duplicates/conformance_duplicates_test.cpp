// A test build in which two declared tests derive one name: nothing is run or
// listed, and both steps answer with the registry's text, not to be retried.
#include "exec_support.h"

#include "zox_core/conformance/case.h"
#include "zox_core/conformance/conformance.h"

namespace first {
ZOX_TEST(twin_case) {
    return {};
}
} // namespace first
namespace second {
ZOX_TEST(twin_case) {
    return {};
}
} // namespace second

namespace zox_script {
namespace {

class ConformanceDuplicates : public test::ExecTest {};

TEST_F(ConformanceDuplicates, NeitherRunNorListingStarts) {
    const std::string text = "duplicate conformance test name twin-case; rename one before running";
    for (int round = 0; round < 2; ++round) { // a refused run leaves no run behind
        expect_failure(R"({"op":"run_tests"})", text, false);
        expect_failure(R"({"op":"tests"})", text, false);
    }
    EXPECT_TRUE(zox_core::conformance::opened_urls().empty());
    EXPECT_FALSE(zox_core::conformance::intercept_open_url("https://not-captured.example"));
}

} // namespace
} // namespace zox_script
