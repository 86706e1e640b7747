/*
 * Carries out deletes, moves and swipe actions by a list's own driver rules, and passes editing,
 * selection and scroll commands on to the tree. Each of the three edits takes the shared driver in
 * a short tree access, checks that the rule exists and the index is in range, asks the guard or
 * the offer, and runs the rule's callback after that access has closed. A delete or a move then
 * reloads the list from the changed data; a swipe does not.
 */
#include "zox_core/list/list_edits.h"

#include "zox_core/list/list_sync.h"
#include "zox_core/list/section_map.h"
#include "zox_core/tree/tree_access.h"

#include "zox_process/text/debug_text.h"

#include <algorithm>

namespace zox_core::list {

namespace {
// Hands out a shared pointer, so the driver outlives the access and its callbacks may open the
// tree themselves.
SharedDriver driver_of(RNode node) {
    return with_tree([&](TreeOps &tree) { return tree.list_driver(node); });
}
} // namespace

std::expected<void, std::string_view> list_try_delete(RNode node, std::size_t index) {
    SharedDriver driver = driver_of(node);
    if (!driver)
        return std::unexpected(std::string_view("no list at this node"));
    if (!driver->delete_)
        return std::unexpected(std::string_view("list is not deletable"));
    if (index >= driver->row_count())
        return std::unexpected(std::string_view("row index out of bounds"));
    // A missing guard refuses the delete, whereas a missing guard in list_try_reorder accepts the
    // target.
    if (!(driver->delete_->guard && driver->delete_->guard(index)))
        return std::unexpected(std::string_view("delete denied by the guard"));
    if (driver->delete_->apply)
        driver->delete_->apply(index);
    list_reload(node);
    return {};
}

std::expected<std::size_t, std::string_view> list_try_reorder(RNode node, std::size_t from, std::size_t to) {
    SharedDriver driver = driver_of(node);
    if (!driver)
        return std::unexpected(std::string_view("no list at this node"));
    if (!driver->reorder)
        return std::unexpected(std::string_view("list is not reorderable"));
    std::size_t n = driver->row_count();
    if (from >= n || to >= n)
        return std::unexpected(std::string_view("row index out of bounds"));
    // Stays empty without a section map or when the map does not know the row; the move is then
    // bounded by the row count alone.
    std::optional<SectionMap::Span> span;
    if (SharedSectionMap map = section_map(node.node_id()))
        if (std::optional<std::size_t> at = map->display_of(from))
            span = map->span(*at);
    if (span) {
        // The target may lie in another section, where display and data positions differ by
        // another offset, so the map is asked and this sum serves only when it has no answer. With
        // a span of first 1, last 3 and offset 1, a target of 4 shown at display 6 is clamped to 3
        // and becomes data index 2.
        std::size_t shown = to + span->offset;
        if (SharedSectionMap map = section_map(node.node_id()))
            shown = map->display_of(to).value_or(shown);
        to = std::clamp(shown, span->first, span->last) - span->offset;
    }
    std::ptrdiff_t answer = driver->reorder->guard ? driver->reorder->guard(from, to) : std::ptrdiff_t(to);
    if (answer < 0)
        return std::unexpected(std::string_view("reorder denied by the guard"));
    std::size_t r = std::min(std::size_t(answer), n - 1);
    // The guard may answer a row other than the clamped target, so its answer is checked again;
    // here it is refused, not clamped.
    if (span && (r + span->offset < span->first || r + span->offset > span->last))
        return std::unexpected(std::string_view("reorder would leave the row's section"));
    // A row that stays where it was skips apply, but the list still reloads and the call succeeds.
    if (r != from && driver->reorder->apply)
        driver->reorder->apply(from, r);
    list_reload(node);
    return r;
}

std::expected<std::string, std::string> list_try_swipe(RNode node, std::size_t index,
                                                       zox_spec::SwipeEdge edge, std::size_t action,
                                                       std::optional<std::string_view> expected_label) {
    SharedDriver driver = driver_of(node);
    if (!driver)
        return std::unexpected(std::string("no list at this node"));
    if (!driver->swipe)
        return std::unexpected(std::string("list has no swipe actions"));
    if (index >= driver->row_count())
        return std::unexpected(std::string("row index out of bounds"));
    // The offer is asked for afresh at each call; a rule without an actions callback counts as an
    // empty offer, so every action number is refused.
    std::vector<zox_spec::ListSwipeAction> offered = driver->swipe->actions
                                                         ? driver->swipe->actions(index, edge)
                                                         : std::vector<zox_spec::ListSwipeAction>{};
    if (action >= offered.size())
        return std::unexpected(std::string("no such action in this row's offer"));
    const std::string &label = offered[action].label;
    // With an expected label the text must match exactly, so an offer that changed order since the
    // caller read it does not run a different action. Without one, the position alone decides.
    if (expected_label && *expected_label != label)
        return std::unexpected("the offer holds " + zox_process::text::debug_quoted(label) + ", expected " +
                               zox_process::text::debug_quoted(*expected_label) + " — not pressed");
    std::string performed = label;
    if (driver->swipe->perform)
        driver->swipe->perform(index, edge, action);
    return performed;
}

void list_set_editing(RNode node, bool on) {
    with_tree([&](TreeOps &tree) { tree.list_set_editing(node, on); });
}

void list_set_selected(RNode node, const std::vector<std::size_t> &indices) {
    with_tree([&](TreeOps &tree) { tree.list_set_selected(node, indices); });
}

void list_scroll_to_row(RNode node, std::size_t index, std::uint8_t placement, bool animated) {
    with_tree([&](TreeOps &tree) { tree.list_scroll(node, index, placement, animated); });
}

// An absent index stands for the end of the list.
void list_scroll_to_end(RNode node, bool animated) {
    with_tree([&](TreeOps &tree) { tree.list_scroll(node, std::nullopt, 0, animated); });
}

} // namespace zox_core::list
