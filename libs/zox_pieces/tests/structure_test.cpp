/*
 * Covers the pieces that decide which subtree exists: conditional and keyed branches, slots, list
 * items, tree rows and guarded pages. Most tests build a piece, change a signal, flush, and then
 * read the node tree back, because reactions have run for certain only after the flush. Counters
 * captured by reference show how often a builder or an effect ran. Content built for a branch or
 * slot lives in a scope of its own, so ending that scope must also end the effects made inside it.
 */
#include "support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/structure/list_item.h"
#include "zox_pieces/structure/when.h"

#include "zox_spec/props/node_props.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_reactive::Signal;
using zox_spec::Cap;
using zox_spec::ListItemPatch;
using zox_spec::ListItemProps;
using zox_spec::Support;

class Structure : public PiecesTest {
public:
    void SetUp() override {
        PiecesTest::SetUp();
        // Labels get a known size, which the indentation test relies on when it expects a width of
        // 50 at depth 0.
        toolkit().set_natural_size("zox.label", {50, 20});
    }
    // Every node kind under n, depth first.
    std::vector<std::string> kinds_under(RNode n) {
        std::vector<std::string> out;
        for (RNode c : children(n)) {
            out.emplace_back(*kind(c));
            // The inner result is a temporary that the loop keeps alive, so its strings can be
            // moved out instead of copied.
            for (std::string &k : kinds_under(c))
                out.push_back(std::move(k));
        }
        return out;
    }
};

TEST_F(Structure, WhenBuildsItsBranchOnceAndStopsTheOldBranchsEffects) {
    Signal<bool> shown(false);
    Signal<int> source(0);
    int builds = 0;
    int effect_runs = 0;
    RNode node = build(when([shown] { return shown.get(); },
                            [&, source] {
                                ++builds;
                                // The effect's handle is dropped at once. The effect still runs
                                // for the later source change because the branch's scope owns it,
                                // and it ends when that scope does.
                                zox_reactive::Effect([&, source] {
                                    source.get();
                                    ++effect_runs;
                                });
                                return AnyPiece(TestLeaf{"then"});
                            }));
    EXPECT_TRUE(children(node).empty()); // false without an otherwise branch: empty
    shown.set(true);
    flush();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(children(node).size(), 1u);
    shown.set(true);
    flush();
    EXPECT_EQ(builds, 1); // the same flag again rebuilds nothing
    // Runs are compared with this count instead of a fixed number, so the test does not depend on
    // how often the effect ran while the branch was built.
    int before = effect_runs;
    source.set(1);
    flush();
    EXPECT_EQ(effect_runs, before + 1);
    shown.set(false);
    flush();
    EXPECT_TRUE(children(node).empty());
    source.set(2);
    flush();
    EXPECT_EQ(effect_runs, before + 1); // the branch's effect ended with its branch
}

TEST_F(Structure, WhenSwitchesBetweenItsTwoBranches) {
    Signal<bool> flag(true);
    RNode node =
        build(when([flag] { return flag.get(); }, [] { return AnyPiece(TestLeaf{"a"}); }).otherwise([] {
            return AnyPiece(
                zox_core::PieceFn([](BuildCx cx) { return cx.leaf("zox.button", zox_spec::ButtonProps{}); }));
        }));
    // The whole list is compared, so a node left over from the other branch would fail the test as
    // surely as a missing one.
    EXPECT_EQ(kinds_under(node), std::vector<std::string>{"zox.label"});
    flag.set(false);
    flush();
    EXPECT_EQ(kinds_under(node), std::vector<std::string>{"zox.button"});
    flag.set(true);
    flush();
    EXPECT_EQ(kinds_under(node), std::vector<std::string>{"zox.label"});
}

TEST_F(Structure, AKeyedSubtreeIsRebuiltForEachNewKey) {
    Signal<std::string> key("a");
    std::vector<std::string> built;
    RNode node = build(keyed([key] { return key.get(); },
                             [&](const std::string &k) {
                                 built.push_back(k);
                                 return AnyPiece(TestLeaf{k});
                             }));
    // Setting the key it already has must not call the builder again, so built holds one "a" and
    // not two.
    key.set("a");
    flush();
    key.set("b");
    flush();
    EXPECT_EQ(built, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(children(node).size(), 1u);
    EXPECT_EQ(props<zox_spec::LabelProps>(children(node)[0]).text, "b");
}

TEST_F(Structure, APlainSlotBuildsItsContentInAScopeOfItsOwn) {
    Signal<int> source(0);
    int runs = 0;
    // The signal is captured by value and the counter by reference. The effect is created when the
    // slot runs, not when the slot builder is made.
    SlotBuilder slot = slot_builder_plain(std::make_shared<const std::function<AnyPiece()>>([&, source] {
        zox_reactive::Effect([&, source] {
            source.get();
            ++runs;
        });
        return AnyPiece(TestLeaf{"slot"});
    }));
    SlotContent content = scope_.enter([&] { return slot(root()); });
    EXPECT_EQ(runs, 1);
    // The caller that receives the content ends its scope. After that the change of source finds
    // no effect to run, and the count stays at 1.
    content.scope.dispose();
    source.set(1);
    flush();
    EXPECT_EQ(runs, 1);
    content.exit(3); // does nothing
}

TEST_F(Structure, AListItemIsNativeOrComposed) {
    Signal<std::string> title("Inbox");
    RNode native = build(ListItem(title).subtitle("3 new"));
    EXPECT_EQ(kind(native), "zox.list_item");
    ListItemProps p = props<ListItemProps>(native);
    EXPECT_EQ(p.title, "Inbox");
    EXPECT_EQ(p.subtitle, "3 new");
    EXPECT_FALSE(p.icon.has_value()); // no icon: an empty icon spec
    // An equal value produces no patch. The next change, to "Archive", patches the title alone and
    // leaves the native node in place.
    title.set("Inbox");
    flush();
    EXPECT_EQ(patches(native), 0u);
    title.set("Archive");
    flush();
    EXPECT_EQ(last_patch<ListItemPatch>(native), ListItemPatch::title("Archive"));

    RNode with_symbol = build(ListItem("x").symbol(zox_spec::Symbol{}));
    EXPECT_EQ(props<ListItemProps>(with_symbol).icon, zox_spec::Icon(zox_spec::Symbol{}));

    // The capability is consulted when an item is built, so this must come before the next build.
    // The items made above stay native.
    toolkit().answers().capabilities[Cap::ListItem] = Support::Composed;
    RNode plain = build(ListItem("Inbox").subtitle("3 new"));
    std::vector<std::string> kinds = kinds_under(plain);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "zox.image"), 0);
    // The two labels are the title and the subtitle.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "zox.label"), 2);

    Signal<std::string> image("");
    RNode iconic = build(ListItem("Inbox").icon(ItemIcon::reactive([image] { return image.get(); })));
    kinds = kinds_under(iconic);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "zox.image"), 0);
    image.set("tray");
    flush();
    // The kinds are collected again because the list is a snapshot, and the image node is added to
    // the tree after the item was built.
    kinds = kinds_under(iconic);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "zox.image"), 1);
}

TEST(TreeRows, AFingerprintHasZerosForAnIdWithoutFacts) {
    // The first list gives the ids in row order and the second the facts by id. The fingerprint
    // keeps the row order: 4 finds {1, 2}, 9 finds nothing and becomes {9, 0, 0}, and 2 finds {5,
    // 0}.
    TreeShape shape{{4, 9, 2}, {{4, {1, 2}}, {2, {5, 0}}}};
    std::vector<TreeShape::Entry> want{{4, 1, 2}, {9, 0, 0}, {2, 5, 0}};
    EXPECT_EQ(shape.fingerprint(), want);
    // Explicit zeros for 9 give the same fingerprint as no entry at all, so the two shapes count
    // as equal.
    TreeShape same{{4, 9, 2}, {{4, {1, 2}}, {2, {5, 0}}, {9, {0, 0}}}};
    EXPECT_EQ(same.fingerprint(), shape.fingerprint());
}

TEST(TreeRows, TheChevronIsOnePathInA24PointViewBox) {
    EXPECT_EQ(tree_chevron_svg("M8 5l8 7-8 7"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 24 24\">"
              "<path d=\"M8 5l8 7-8 7\"/></svg>");
    // Quotes and angle brackets in the path data become entities, so the data cannot close the
    // attribute and add elements of its own.
    EXPECT_EQ(tree_chevron_svg("M0\"/><script/>"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 24 24\">"
              "<path d=\"M0&quot;/&gt;&lt;script/&gt;\"/></svg>");
}

TEST_F(Structure, AnIndentedRowMeasuresItsChildPlusTheIndentation) {
    auto metric = std::make_shared<const double>(16.0);
    struct Case {
        std::uint32_t depth;
        double width;
        double x;
    };
    // Each level adds the metric of 16 to the label's width of 50. At depth 3 the offset is 3 * 16
    // = 48 and the width 50 + 48 = 98.
    for (Case c : {Case{0, 50, 0}, Case{1, 66, 16}, Case{3, 98, 48}}) {
        RNode outer = build(zox_core::PieceFn([&](BuildCx cx) {
            return Column(std::vector<AnyPiece>{}).alignment(CrossAlign::Start).build(cx);
        }));
        RNode shell = build(TreeRowShell(metric, c.depth, TestLeaf{"row"}), outer);
        layout();
        EXPECT_EQ(measure(shell).width, c.width) << c.depth;
        EXPECT_EQ(frame(children(shell)[0])->x, c.x) << c.depth;
    }
}

// A test case as the runner hands it over: a page that may be missing or build nothing.
struct FakeCase {
    enum class Page { Missing, Builds, BuildsNothing } page;
    std::optional<AnyPiece> build_page() const {
        switch (page) {
        case Page::Missing:
            return std::nullopt;
        case Page::Builds:
            return AnyPiece(TestLeaf{"case page"});
        case Page::BuildsNothing:
            // A piece that answers a node it removed again.
            return AnyPiece(zox_core::PieceFn([](BuildCx cx) {
                RNode n = TestLeaf{"gone"}.build(cx);
                with_tree([&](TreeOps &t) { t.remove_subtree(n); });
                return n;
            }));
        }
        // Reached only if page holds a value outside the enumerators, and it keeps every path
        // returning a value.
        return std::nullopt;
    }
};

TEST_F(Structure, AGuardedPageAlwaysShowsSomething) {
    struct Case {
        FakeCase::Page page;
        std::string text;
    };
    for (Case c : {Case{FakeCase::Page::Builds, "case page"}, Case{FakeCase::Page::Missing, ""},
                   Case{FakeCase::Page::BuildsNothing, ""}}) {
        RNode holder =
            build(zox_core::PieceFn([](BuildCx cx) { return Column(std::vector<AnyPiece>{}).build(cx); }));
        RNode page = build(guarded_page(FakeCase{c.page}), holder);
        // Existence is asserted first because the readers below look the node up in the toolkit's
        // records and dereference the result.
        ASSERT_TRUE(with_tree([&](TreeOps &t) { return t.node_exists(page); })) << c.text;
        EXPECT_EQ(kind(page), "zox.label");
        EXPECT_EQ(props<zox_spec::LabelProps>(page).text, c.text);
        // The page must be the holder's single child, so a removed node leaves nothing behind and
        // its replacement sits under the same parent.
        EXPECT_EQ(children(holder), std::vector<RNode>{page});
    }
}

} // namespace
} // namespace zox_pieces::test
