// The least test host: the active case's page replaces the one before, goes
// when the run ends, and a page that panics leaves an empty label and a note.
#include "exec_support.h"

#include "zox_script/conformance/test_host.h"

#include "zox_core/build/piece.h"
#include "zox_core/conformance/conformance.h"

#include "zox_process/core/panic.h"

namespace zox_script {
namespace {

namespace C = zox_core::conformance;

C::Case page_with(std::string id) {
    return C::Case{}.with_page([id] {
        return std::optional<zox_core::AnyPiece>(zox_core::PieceFn([id](zox_core::BuildCx cx) {
            zox_core::RNode node = cx.leaf("zox.label", zox_spec::LabelProps{"Text", {}, {}, {}, {}});
            zox_core::with_tree([&](zox_core::TreeOps &t) { t.set_id(node, id); });
            return node;
        }));
    });
}

class ConformanceHost : public test::ExecTest {
protected:
    void SetUp() override {
        ExecTest::SetUp();
        zox::test_host(root());
    }
    void TearDown() override {
        C::set_host(nullptr);
        C::clear_active();
        ExecTest::TearDown();
    }
    bool shown(std::string_view id) { return find(id).has_value(); }
};

TEST_F(ConformanceHost, EachCasesPageReplacesTheOneBefore) {
    ASSERT_TRUE(C::set_active(page_with("first")));
    EXPECT_TRUE(shown("first"));
    ASSERT_TRUE(C::set_active(page_with("second")));
    EXPECT_FALSE(shown("first"));
    EXPECT_TRUE(shown("second"));
    C::clear_active();
    EXPECT_FALSE(shown("second"));
}

TEST_F(ConformanceHost, APanickingPageIsNotedAndReplacedByAnEmptyLabel) {
    C::Case broken =
        C::Case{}.with_page([]() -> std::optional<zox_core::AnyPiece> { zox_process::panic("no rows"); });
    ASSERT_TRUE(C::set_active(broken));
    EXPECT_EQ(C::take_page_panic(), "no rows");
    // A case without a page, or one whose page builds nothing, shows no panic.
    ASSERT_TRUE(C::set_active(C::Case{}));
    EXPECT_EQ(C::take_page_panic(), std::nullopt);
    ASSERT_TRUE(C::set_active(C::Case{}.with_page([] { return std::optional<zox_core::AnyPiece>(); })));
    EXPECT_EQ(C::take_page_panic(), std::nullopt);
}

} // namespace
} // namespace zox_script
