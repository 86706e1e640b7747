/*
 * Builds small pieces into a test tree and checks the nodes, handlers and failures that result. A
 * local piece is consumed when it builds: it attaches its node under the parent held by its
 * BuildCx and returns that node, which the tests read back through with_tree. The scope tests
 * build a node or register a handler inside a child scope, then check what belongs to that scope
 * and what its disposal ends.
 */
#include "tree_support.h"

#include "zox_core/build/piece.h"
#include "zox_core/layout/engine.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using zox_spec::Event;

struct Text {
    std::string text;
    RNode build(BuildCx cx) && { return label(cx.parent(), std::move(text)); }
};

struct Column {
    // Moved out by build, so a column can be built once; build is rvalue-qualified for that
    // reason.
    std::vector<AnyPiece> children;
    RNode build(BuildCx cx) && {
        // The box has to exist before its children, because it becomes the parent in the BuildCx
        // they are built with.
        RNode box = cx.native("zox.container", std::any(), layout::FillLayout::shared(), {}, false);
        build_each(std::move(children), BuildCx(box));
        return box;
    }
};

class BuildProtocol : public testing::TreeTest {
protected:
    // Probe values of the direct children in tree order. A child without text of its own still
    // adds an empty string, so positions match the children.
    std::vector<std::string> texts(RNode parent) {
        return with_tree([&](TreeOps &t) {
            std::vector<std::string> out;
            for (RNode c : t.children_of(parent))
                out.push_back(t.node_probe(c)->value);
            return out;
        });
    }
};

TEST_F(BuildProtocol, AnAbsentOptionalBuildsAnEmptyGroup) {
    std::optional<Text> absent;
    RNode node = build_piece(std::move(absent), BuildCx(root()));
    with_tree([&](TreeOps &t) {
        EXPECT_EQ(t.node_kind(node), "zox.layout");
        EXPECT_EQ(t.parent_of(node), root());
        EXPECT_FALSE(t.node_handle_any(node));
        const NodeData *n = tree_of(t).node(node);
        EXPECT_TRUE(n->layout.hints.transparent);
        // Offered 100 by 100, the empty group still measures 0 by 0, so an absent optional takes
        // no room in a layout.
        EXPECT_EQ(layout::measure_node(tree_of(t), node, {100.0, 100.0}), (zox_geometry::Size{0, 0}));
    });
    // An optional that holds a piece adds no group around it: the returned node is the label
    // itself.
    RNode present = build_piece(std::optional<Text>(Text{"here"}), BuildCx(root()));
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.node_kind(present); }), "zox.label");
}

TEST_F(BuildProtocol, ChildrenAppearInDeclarationOrder) {
    RNode list = Column{[] {
                     std::vector<AnyPiece> v;
                     v.emplace_back(Text{"a"});
                     v.emplace_back(std::optional<Text>());
                     v.emplace_back(AnyPiece(AnyPiece(Text{"b"})));
                     v.emplace_back(PieceFn([](BuildCx cx) { return label(cx.parent(), "c"); }));
                     return v;
                 }()}
                     .build(BuildCx(root()));
    // Four pieces give four nodes: the absent optional holds its place with an empty value, and
    // the doubly wrapped "b" does not gain an extra level.
    EXPECT_EQ(texts(list), (std::vector<std::string>{"a", "", "b", "c"}));
    RNode box = container(root());
    build_each(std::tuple{Text{"x"}, std::optional<Text>(Text{"y"}), Text{"z"}}, BuildCx(box));
    EXPECT_EQ(texts(box), (std::vector<std::string>{"x", "y", "z"}));
    RNode empty = container(root());
    // Drops the calls made while creating the container, so the count of zero below covers
    // build_each alone.
    toolkit().clear_calls();
    build_each(std::vector<AnyPiece>{}, BuildCx(empty));
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.child_count(empty); }), 0u);
    EXPECT_EQ(toolkit().calls().size(), 0u);
}

TEST_F(BuildProtocol, AHandlerIsInertOnceItsScopeIsDisposed) {
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    RNode node = scope.enter([&] { return label(root()); });
    int calls = 0;
    scope.enter([&] { BuildCx(root()).on(node, [&](const Event &) { ++calls; }); });
    toolkit().send(node.node_id(), Event::Tap{});
    EXPECT_EQ(calls, 1);
    scope.dispose();
    toolkit().send(node.node_id(), Event::Tap{});
    EXPECT_EQ(calls, 1);
    // Disposal leaves the handler listed on the node; only its call has no effect, which is why
    // the count stays at 1.
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.handlers_for(node).size(); }), 1u);
}

TEST_F(BuildProtocol, AHandlerRunsInItsRegistrationScopeWithItsOwnCopy) {
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    // Built outside the child scope, so only the handlers and what they create depend on it.
    RNode node = label(root());
    std::optional<zox_reactive::Signal<int>> made;
    std::vector<std::string> copies;
    scope.enter([&] {
        BuildCx(root()).on(node, [&](const Event &e) {
            EXPECT_EQ(zox_reactive::Scope::current(), scope);
            // Made while the event is being sent, outside the enter block, so its owner shows
            // which scope is current during the call.
            made = zox_reactive::Signal<int>(1);
            copies.push_back(e.get_if<Event::Input>()->text);
        });
        BuildCx(root()).on(node, [&](const Event &e) { copies.push_back(e.get_if<Event::Input>()->text); });
    });
    toolkit().send(node.node_id(), Event::Input{"typed"});
    ASSERT_EQ(copies.size(), 2u);
    // Both handlers see the full text, so neither takes it away from the other.
    EXPECT_EQ(copies, (std::vector<std::string>{"typed", "typed"}));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->is_alive());
    scope.dispose();
    EXPECT_FALSE(made->is_alive()); // owned by the registration scope, not the root
}

TEST_F(BuildProtocol, NodesBelongToTheScopeTheyWereBuiltIn) {
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    RNode node = scope.enter([&] { return label(root()); });
    EXPECT_EQ(with_tree([&](TreeOps &t) { return tree_of(t).node(node)->owner; }), scope);
    EXPECT_EQ(BuildCx(root()).metrics(), toolkit().answers().metrics);
    scope.dispose();
}

TEST_F(BuildProtocol, AStaleParentStopsTheAttach) {
    RNode gone = label(root());
    // Removing the node first leaves `gone` as a handle to nothing, which the attach must detect.
    with_tree([&](TreeOps &t) { t.remove_subtree(gone); });
    EXPECT_EQ(panic_text([&] { label(gone); }), "attach to missing parent");
}

} // namespace
} // namespace zox_core
