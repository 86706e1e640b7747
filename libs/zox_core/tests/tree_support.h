/*
 * Builds nodes for the tests in one line each and gives them a way to the concrete tree and to
 * panic messages. The builders that take a parent attach the node straight away, while detached
 * leaves that to the caller.
 */
#pragma once
// Small builders shared by the tree's tests.
#include "zox_core/build/build_cx.h"
#include "zox_core/layout/leaf_layout.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/testing/tree_test.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_props.h"

#include <string>
#include <vector>

namespace zox_core::test {

inline RNode label(RNode parent, std::string text = "") {
    return BuildCx(parent).leaf("zox.label", zox_spec::LabelProps{std::move(text), {}, {}, {}, {}});
}
inline RNode leaf(RNode parent, std::string_view kind) {
    return BuildCx(parent).leaf(kind, std::any());
}
inline RNode wrapper(RNode parent) {
    // Pass-through layout and no native view, so the toolkit never sees this node itself.
    return BuildCx(parent).layout_only(layout::PassThrough::shared(), {}, false);
}
inline RNode container(RNode parent) {
    return BuildCx(parent).native("zox.container", std::any(), layout::FillLayout::shared(), {}, false);
}
// A node made but not attached.
inline RNode detached(std::string_view kind, bool native) {
    return with_tree([&](TreeOps &tree) {
        // The native flag picks the layout as well: a leaf measures its own view, a view-less node
        // passes through.
        return tree.create_node(kind, std::any(),
                                native ? layout::LeafLayout::shared() : layout::PassThrough::shared(), {},
                                NodeOptions{native, false, zox_reactive::Scope::current()});
    });
}
inline Tree &tree_of(TreeOps &ops) {
    // An unchecked cast, valid only while the TreeOps given is in fact a Tree.
    return static_cast<Tree &>(ops);
}

// The text of the Panic the call throws, or "" when it returns.
template <class F> std::string panic_text(F &&f) {
    try {
        f();
    } catch (const std::exception &e) {
        // Exceptions outside std::exception are not caught here and reach the caller.
        return e.what();
    }
    return "";
}

} // namespace zox_core::test
