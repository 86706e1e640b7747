// Arms that edit lists and outlines through the core's own edit operations.
#include "zox_script/steps/arms.h"

#include "zox_core/list/list_edits.h"
#include "zox_core/tree/outline.h"
#include "zox_core/tree/tree_access.h"

#include <string>

namespace zox_script::arms {

namespace {

std::string number(std::uint64_t n) {
    return std::to_string(n);
}

} // namespace

// A refusal by the list is final and carries the list's own reason. The element lookup before it
// returns its own error.
Reply arm(const s::Reorder &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    auto moved = zox_core::list::list_try_reorder(*node, op.from, op.to);
    if (!moved)
        return Reply::fail("reorder " + in_quotes(op.id) + " " + number(op.from) + "->" + number(op.to) +
                               ": " + std::string(moved.error()),
                           false);
    return Reply::success();
}

Reply arm(const s::DeleteRow &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    auto deleted = zox_core::list::list_try_delete(*node, op.row);
    if (!deleted)
        return Reply::fail("delete_row " + in_quotes(op.id) + " " + number(op.row) + ": " +
                               std::string(deleted.error()),
                           false);
    return Reply::success();
}

// Swipes one row and runs the action at the given index. An optional label, literal or from a key,
// is handed along as what that action is expected to be called.
Reply arm(const s::SwipeRow &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    // Trailing is the default when the step names no edge. Any name other than the two known ones
    // is refused for good.
    zox_spec::SwipeEdge edge = zox_spec::SwipeEdge::Trailing;
    if (op.edge && *op.edge == "leading")
        edge = zox_spec::SwipeEdge::Leading;
    else if (op.edge && *op.edge != "trailing")
        return Reply::fail(
            "swipe_row " + in_quotes(op.id) + ": edge " + in_quotes(*op.edge) + " (leading|trailing)", false);
    // A literal label wins over a key. With neither, the expected label stays empty.
    std::optional<std::string> label = op.label;
    if (!label && op.key)
        label = format_key(*op.key, std::nullopt);
    // A view into the label above, which must stay alive and unchanged until the swipe has
    // returned.
    std::optional<std::string_view> expected;
    if (label)
        expected = *label;
    auto swiped = zox_core::list::list_try_swipe(*node, op.row, edge, op.action, expected);
    if (!swiped)
        return Reply::fail("swipe_row " + in_quotes(op.id) + " " + number(op.row) + ": " + swiped.error(),
                           false);
    return Reply::success();
}

// Translates the row's text into the numeric row id that the event carries. The step can expand or
// collapse, depending on its flag.
Reply arm(const s::Expand &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    auto driver = zox_core::outline::tree_driver(*node);
    if (!driver)
        return Reply::fail("expand " + in_quotes(op.id) + ": no tree at this node", false);
    // The lookup is optional in the driver, and calling an empty one would throw; a driver without
    // it is treated as not knowing the row. An unknown row is retryable, because rows may still
    // arrive, while a node without a tree is a final failure.
    auto row = driver->row_lookup ? driver->row_lookup(op.row) : std::nullopt;
    if (!row)
        return Reply::fail("expand " + in_quotes(op.id) + ": no row " + in_quotes(op.row), true);
    if (auto sent = emit(op.id, zox_spec::Event::Expand{*row, op.expanded}); !sent)
        return sent.error();
    return Reply::success();
}

// Resolves both row and parent to numeric ids before anything is moved, so an unknown name leaves
// the tree untouched.
Reply arm(const s::TreeMove &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    auto driver = zox_core::outline::tree_driver(*node);
    if (!driver)
        return Reply::fail("tree_move " + in_quotes(op.id) + ": no tree at this node", false);
    auto lookup = [&](std::string_view text) -> std::optional<std::uint64_t> {
        return driver->row_lookup ? driver->row_lookup(text) : std::nullopt;
    };
    auto row = lookup(op.row);
    if (!row)
        return Reply::fail("tree_move " + in_quotes(op.id) + ": no row " + in_quotes(op.row), true);
    // Empty means that the step named no parent. A parent that was named but not found must not be
    // mistaken for that, so it ends the step with a retryable failure.
    std::optional<std::uint64_t> parent;
    if (op.parent) {
        parent = lookup(*op.parent);
        if (!parent)
            return Reply::fail("tree_move " + in_quotes(op.id) + ": no parent row " + in_quotes(*op.parent),
                               true);
    }
    // Passed on empty when the step gives no position, leaving the placement to tree_try_move.
    std::optional<std::size_t> index;
    if (op.index)
        index = std::size_t(*op.index);
    auto moved = zox_core::outline::tree_try_move(*node, *row, parent, index);
    // Names were resolved by now, so a refusal concerns the move itself and is final.
    if (!moved)
        return Reply::fail("tree_move " + in_quotes(op.id) + " " + in_quotes(op.row) + ": " + moved.error(),
                           false);
    return Reply::success();
}

} // namespace zox_script::arms
