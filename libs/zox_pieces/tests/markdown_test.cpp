/*
 * Builds markdown columns from a plain string or a string signal and checks which row nodes
 * survive an edit. The fixture walks from the column to its first child and takes that child's
 * children as the rows; the labels inside a row carry the text to compare. Tests of an edit set
 * the signal and flush before they read the rows again, and node identity before and after tells a
 * kept row from a rebuilt one.
 */
#include "support.h"

#include "zox_pieces/markdown/markdown_piece.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_reactive::Signal;
using zox_spec::LabelProps;

class MarkdownRows : public PiecesTest {
public:
    RNode content_of(RNode column) { return children(column).at(0); }
    std::vector<RNode> rows(RNode column) { return children(content_of(column)); }
    // The labels under a node, depth first.
    std::vector<RNode> labels(RNode n) {
        std::vector<RNode> out;
        if (kind(n) == "zox.label")
            out.push_back(n);
        for (RNode c : children(n))
            for (RNode l : labels(c))
                out.push_back(l);
        return out;
    }
    // A label keeps the props it was built with, so later text is found in its last patch. That
    // patch has to be a text change: std::get throws on another kind.
    std::string shown(RNode label) {
        const zox_core::testing::ViewRecord &r = record(label);
        if (!r.patches.empty())
            return std::get<zox_spec::LabelPatch::Text>(
                       std::any_cast<zox_spec::LabelPatch>(r.patches.back().patch).change)
                .text;
        return std::any_cast<LabelProps>(r.props).text;
    }
};

TEST_F(MarkdownRows, AnEditRebuildsNothingBeforeItAndKeepsARowOfTheSameShape) {
    Signal<std::string> text("one\n\ntwo\n\nthree\n\nfour\n\nfive\n");
    RNode column = build(Markdown(text));
    std::vector<RNode> before = rows(column);
    ASSERT_EQ(before.size(), 5u);
    text.set("one\n\ntwo\n\nthree *changed*\n\nfour\n\nfive\n");
    flush();
    std::vector<RNode> after = rows(column);
    EXPECT_EQ(after, before);
    EXPECT_EQ(shown(labels(after[2])[0]), "three changed");
    // Row 2 alone took the edit; a patch count of 0 shows that its neighbours were not even
    // rewritten with equal text.
    for (std::size_t i : {0u, 1u, 3u, 4u})
        EXPECT_EQ(patches(labels(after[i])[0]), 0u) << i;
}

TEST_F(MarkdownRows, AParagraphTurnedHeadingRebuildsItsRowAndEveryRowAfter) {
    Signal<std::string> text("a\n\nb\n\nc\n\nd\n");
    RNode column = build(Markdown(text));
    std::vector<RNode> before = rows(column);
    text.set("a\n\n# b\n\nc\n\nd\n");
    flush();
    std::vector<RNode> after = rows(column);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    // Row 1 changes shape, so it and the rows below get new nodes, and the old nodes have left the
    // tree.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_NE(after[i], before[i]) << i;
        EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.node_exists(before[i]); })) << i;
    }
    RNode heading = labels(after[1])[0];
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.node_a11y(heading); })->role, zox_spec::Role::heading(1));
    EXPECT_EQ(props<LabelProps>(heading).font.font.kind, zox_spec::FontKind::Title);
}

TEST_F(MarkdownRows, ListMarkersAndTheirNesting) {
    RNode numbered = build(Markdown("1. first\n2. second\n"));
    std::vector<std::string> markers;
    for (RNode row : rows(numbered))
        markers.push_back(shown(labels(row)[0]));
    EXPECT_EQ(markers, (std::vector<std::string>{"1.", "2."}));
    // Labels of 10 by 10 are narrower than the minimum marker width, so the outer marker measures
    // 22 and the inner one 30 + 22 = 52.
    toolkit().set_natural_size("zox.label", {10, 10});
    RNode nested = build(Markdown("- outer\n  - inner\n"));
    std::vector<RNode> r = rows(nested);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(shown(labels(r[1])[0]), "•");
    // The inner marker: a padding of 30 around a minimum width of 22.
    RNode marker_pad = children(r[1])[0];
    EXPECT_EQ(measure(marker_pad), (zox_geometry::Size{52, 10}));
    RNode outer_marker = children(r[0])[0];
    EXPECT_EQ(measure(outer_marker), (zox_geometry::Size{22, 10}));
}

TEST_F(MarkdownRows, ACodeBlockGainingALanguageGetsItsCaption) {
    Signal<std::string> text("```\nx = 1\n```\n");
    RNode column = build(Markdown(text));
    ASSERT_EQ(rows(column).size(), 1u);
    // Without a language the row holds the code label alone; with one, the caption comes before
    // it.
    EXPECT_EQ(labels(rows(column)[0]).size(), 1u);
    text.set("```python\nx = 1\n```\n");
    flush();
    std::vector<RNode> code = labels(rows(column)[0]);
    ASSERT_EQ(code.size(), 2u);
    EXPECT_EQ(shown(code[0]), "python");
    EXPECT_EQ(shown(code[1]), "x = 1");
}

TEST_F(MarkdownRows, AnEmptyTextShowsAnEmptyColumnAndRowsEndWithTheirScope) {
    Signal<std::string> text("");
    RNode column = build(Markdown(text));
    EXPECT_TRUE(rows(column).empty());
    text.set("x\n\ny\n");
    flush();
    EXPECT_EQ(rows(column).size(), 2u);
    text.set("x\n");
    flush();
    EXPECT_EQ(rows(column).size(), 1u);
    // Once the scope is disposed the signal no longer reaches the column: three paragraphs are
    // set, yet the single row stays.
    scope_.dispose();
    text.set("x\n\ny\n\nz\n");
    flush();
    EXPECT_EQ(rows(column).size(), 1u);
}

} // namespace
} // namespace zox_pieces::test
