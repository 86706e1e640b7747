// Per-node list attributes: grid facts and the whole-row flag.
#include "zox_core/tests/tree_support.h"

#include "zox_core/testing/tree_test.h"
#include "zox_core/tree/tree_access.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;

class ListAttributes : public testing::TreeTest {
protected:
    // Returns a copy, so the hints can be checked after the tree access has ended.
    layout::LayoutHints hints(RNode n) {
        return with_tree([&](TreeOps &t) { return tree_of(t).node(n)->layout.hints; });
    }
    // Packs the facts into one word: span in bits 0 to 15, cell alignment in 16 to 23, row
    // alignment in 24 to 31, the row mark in bit 32. For example, facts(3, 4, 5, false) is
    // 0x05040003. The values are widened before the shift, since a shift by 32 would not fit an
    // int.
    static std::uint64_t facts(std::uint16_t span, std::uint8_t cell, std::uint8_t row, bool mark) {
        return std::uint64_t(span) | std::uint64_t(cell) << 16 | std::uint64_t(row) << 24 |
               std::uint64_t(mark) << 32;
    }
};

TEST_F(ListAttributes, GridFactsOverwriteOnlyWhatIsGiven) {
    RNode cell = container(root());
    struct Step {
        std::uint64_t facts;
        std::uint16_t span;
        std::uint8_t alignment, row_alignment;
        bool row;
    };
    // The steps act on one cell in turn, so the expected values build up and the order matters. A
    // span of 0 and an alignment of 255 mean unset; an alignment of 0 is a real value, as the last
    // step shows.
    const Step steps[] = {
        {facts(3, 4, 5, false), 3, 4, 5, false},
        {facts(0, 255, 255, false), 3, 4, 5, false}, // all unset: nothing changes
        {facts(0, 7, 255, true), 3, 7, 5, true},
        {facts(2, 255, 0, false), 2, 7, 0, true}, // a clear mark never clears it
    };
    for (const Step &s : steps) {
        with_tree([&](TreeOps &t) { t.set_grid_facts(cell, s.facts); });
        layout::LayoutHints h = hints(cell);
        EXPECT_EQ(h.grid_span, s.span);
        EXPECT_EQ(h.grid_alignment, s.alignment);
        EXPECT_EQ(h.grid_row_alignment, s.row_alignment);
        EXPECT_EQ(h.grid_row, s.row);
    }
    RNode gone = container(root());
    with_tree([&](TreeOps &t) {
        t.remove_subtree(gone);
        t.set_grid_facts(gone, facts(9, 9, 9, true)); // a stale node: nothing happens
    });
}

TEST_F(ListAttributes, WholeRowIsCopiedFromTheSourceAndFalseWhenItIsGone) {
    RNode source = container(root());
    RNode button = leaf(root(), "zox.button");
    with_tree([&](TreeOps &t) {
        tree_of(t).node(source)->whole_row = true;
        t.forward_whole_row(button, source);
        EXPECT_TRUE(t.forwards_whole_row(button));
        // The button still holds true from the first forward; forwarding from the removed source
        // has to overwrite that with false.
        t.remove_subtree(source);
        t.forward_whole_row(button, source);
        EXPECT_FALSE(t.forwards_whole_row(button));
        t.style_list_cell(button, 2); // no effect here
        EXPECT_FALSE(t.forwards_whole_row(source));
    });
}

} // namespace
} // namespace zox_core
