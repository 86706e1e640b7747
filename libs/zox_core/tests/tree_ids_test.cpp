/*
 * Checks what can be asked about a node by id or through its probe, the tree's record of a
 * control's value, selection, state and focus. Probes are seeded from the props at mount, then
 * follow patches and the set_probe calls. Inside an access the tests read them through TreeOps;
 * id_of and label_of are the outside route and answer nothing while the tree is borrowed. The last
 * test reads opacity and frame as displayed, after layout.
 */
#include "tree_support.h"

#include "zox_core/tree/tree_functions.h"

#include "zox_spec/props/node_patches.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using namespace zox_spec;

class TreeIds : public testing::TreeTest {};

TEST_F(TreeIds, SetIdMountsTheFamilyAndLabelsTheView) {
    RNode row = label(root());
    with_tree([&](TreeOps &t) {
        t.set_tooltip(row, "tip");
        t.set_id(row, "sidebar:3");
        t.set_id_alias(row, "zox::search");
        // "sidebar:3" counts under the part before its colon, while the alias is listed whole. The
        // alias adds a family but replaces neither the node's id nor its accessibility identifier.
        EXPECT_EQ(t.mounted_id_families(), (std::vector<std::string>{"sidebar", "zox::search"}));
        EXPECT_EQ(t.node_id(row), "sidebar:3");
        EXPECT_EQ(t.node_a11y(row)->identifier, "sidebar:3");
    });
    NativeView view = *toolkit().view_of(row.node_id());
    EXPECT_EQ(toolkit().find(view)->a11y.identifier, "sidebar:3");
    // The tooltip is sent to the view again after the identifier, so it appears on both sides of
    // set_a11y.
    EXPECT_EQ(toolkit().ops({"set_a11y", "set_tooltip"}),
              (std::vector<std::string>{"set_tooltip", "set_a11y", "set_tooltip"}));
    EXPECT_EQ(id_of(row.node_id()), "sidebar:3");
}

TEST_F(TreeIds, FindByIdPrefersTheWindowAndMatchesExactly) {
    RNode loose = detached("zox.label", true); // first in slot order, in no window
    RNode shown = label(root());
    with_tree([&](TreeOps &t) {
        t.set_id(loose, "editor");
        t.set_id(shown, "editor");
        // Both nodes carry the id, and the one in the window wins although the loose one is found
        // first.
        EXPECT_EQ(t.find_by_id("editor"), shown);
        EXPECT_FALSE(t.find_by_id("edit"));
        t.set_id_alias(loose, "other");
        EXPECT_EQ(t.find_by_id("other"), loose); // no match in the window: the first one found
    });
}

TEST_F(TreeIds, ProbesFollowPropsAndPatches) {
    RNode text = label(root(), "hello");
    RNode button = BuildCx(root()).leaf("zox.button", ButtonProps{"Save", {}, {}, false, true});
    RNode picker = leaf(root(), "zox.picker");
    RNode progress = BuildCx(root()).leaf("zox.progress", ProgressProps{0.5, false});
    with_tree([&](TreeOps &t) {
        EXPECT_EQ(t.node_probe(text)->value, "hello");
        EXPECT_EQ(t.node_probe(text)->label->text, "hello");
        NodeProbe b = *t.node_probe(button);
        EXPECT_EQ(b.value, "Save");
        EXPECT_FALSE(b.enabled);
        EXPECT_TRUE(b.state);
        EXPECT_EQ(t.node_probe(progress)->number, 0.5);

        t.patch(picker, PickerPatch{PickerPatch::Items{{"one", "two"}}}, false);
        // Selecting by index looks the value up in the items patched just before: index 1 of
        // "one", "two" gives "two", and number mirrors the index.
        t.patch(picker, PickerPatch{PickerPatch::Selected{1}}, false);
        NodeProbe p = *t.node_probe(picker);
        EXPECT_EQ(p.value, "two");
        EXPECT_EQ(p.selected, 1);
        EXPECT_EQ(p.number, 1.0);
        // An index past the items is accepted and leaves the value empty instead of keeping "two".
        t.patch(picker, PickerPatch{PickerPatch::Selected{7}}, false);
        EXPECT_EQ(t.node_probe(picker)->value, "");
        // An indeterminate progress drops its earlier 0.5 to 0 and shows through state instead.
        t.patch(progress, ProgressPatch{ProgressPatch::Indeterminate{true}}, false);
        EXPECT_EQ(t.node_probe(progress)->number, 0.0);
        EXPECT_TRUE(t.node_probe(progress)->state);

        // With the flag false the index passed is ignored, and both selected and number become -1,
        // the mark for no selection.
        t.set_probe_selected(picker, false, 5);
        EXPECT_EQ(t.node_probe(picker)->selected, -1);
        EXPECT_EQ(t.node_probe(picker)->number, -1.0);
        t.set_probe_value(text, "typed", 3.0);
        EXPECT_EQ(t.node_probe(text)->value, "typed");
    });
    // label_of follows the probe, so it gives the typed text and not the "hello" the label was
    // mounted with.
    EXPECT_EQ(label_of(text.node_id()), "typed");
}

TEST_F(TreeIds, ControlsSeedTheirProbesFromTheirProps) {
    struct Case {
        const char *kind;
        std::any props;
        NodeProbe want;
    };
    // Label and focus are not parameters, so they keep the defaults of a new NodeProbe in the
    // wanted value.
    auto probe = [](std::string value, std::vector<std::string> options, double number, std::int64_t selected,
                    bool state, bool enabled) {
        NodeProbe p;
        p.value = std::move(value);
        p.options = std::move(options);
        p.number = number;
        p.selected = selected;
        p.state = state;
        p.enabled = enabled;
        return p;
    };
    // Controls without options expect selected to be -1. For a picker the index fills three
    // fields: 2 in S, M, L gives value "L", number 2 and selected 2.
    const Case cases[] = {
        {"zox.toggle", ToggleProps{true, false, false}, probe("", {}, 0, -1, true, false)},
        {"zox.slider", SliderProps{25, 0, 100, true}, probe("", {}, 25, -1, false, true)},
        {"zox.picker", PickerProps{{"S", "M", "L"}, 2, true, {}, 0},
         probe("L", {"S", "M", "L"}, 2, 2, false, true)},
        {"zox.picker", PickerProps{{"S", "M"}, 0, false, {}, 0}, probe("S", {"S", "M"}, 0, 0, false, false)},
        {"zox.text_field", TextFieldProps{"Ada", "Name", false, 0}, probe("Ada", {}, 0, -1, false, false)},
    };
    for (const Case &c : cases) {
        // The props travel as std::any, so one loop can mount controls whose props have different
        // types.
        RNode node = BuildCx(root()).leaf(c.kind, c.props);
        EXPECT_EQ(with_tree([&](TreeOps &t) { return *t.node_probe(node); }), c.want) << c.kind;
    }
    // A picker seeded with its items takes a later selection by index.
    RNode picker = BuildCx(root()).leaf("zox.picker", PickerProps{{"S", "M", "L"}, 0, true, {}, 0});
    with_tree([&](TreeOps &t) {
        t.patch(picker, PickerPatch{PickerPatch::Selected{1}}, false);
        EXPECT_EQ(t.node_probe(picker)->value, "M");
    });
}

TEST_F(TreeIds, FocusMarksTheWrappersAboveAndTheChainBelow) {
    RNode outer = wrapper(root());
    RNode inner = wrapper(outer);
    RNode field = label(inner);
    with_tree([&](TreeOps &t) {
        // The mark spreads from the wrapper that reported focus: up to outer, down to field, but
        // not to the root, which is no wrapper. focused_node still names the reporter, inner.
        t.set_probe_focused(inner, true);
        for (RNode n : {outer, inner, field})
            EXPECT_TRUE(t.node_probe(n)->focused);
        EXPECT_FALSE(t.node_probe(root())->focused);
    });
    EXPECT_EQ(focused_node(), inner);
    dispatch_focus_probe(field, false);
    EXPECT_EQ(focused_node(), inner); // only its own report clears the record
    dispatch_focus_probe(inner, false);
    EXPECT_FALSE(focused_node());
}

TEST_F(TreeIds, IdOfInsideAnAccessAnswersNothing) {
    RNode row = label(root());
    with_tree([&](TreeOps &t) {
        t.set_id(row, "row");
        // These lookups return empty during an access, where a nested with_tree would panic. The
        // id is already set here, so an empty answer does not mean that the node has none.
        EXPECT_FALSE(id_of(row.node_id()));
        EXPECT_FALSE(label_of(row.node_id()));
    });
    EXPECT_EQ(id_of(row.node_id()), "row");
}

TEST_F(TreeIds, DisplayedStateCombinesTheViewsUpward) {
    RNode box = container(root());
    RNode text = label(box);
    with_tree([&](TreeOps &t) {
        t.layout_if_needed();
        t.set_node_opacity(box, 0.5);
        t.set_node_opacity(text, 0.5);
        auto shown = t.read_displayed(text);
        ASSERT_TRUE(shown);
        EXPECT_DOUBLE_EQ(*shown->opacity, 0.125 * 2); // 0.5 × 0.5 × the window's 1
        EXPECT_EQ(shown->frame, (zox_geometry::Rect{0, 0, 800, 600}));
        // A handle to a node that does not exist gives no result instead of a panic.
        EXPECT_FALSE(t.read_displayed(RNode{999, 1}));
    });
}

} // namespace
} // namespace zox_core
